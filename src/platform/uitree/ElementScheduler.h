#pragma once

#include <cstdint>
#include <functional>

#include "platform/uitree/ScheduledItem.h"

namespace platform {

class Element;

// An element's view of its document's scheduler: element.Schedule().Execute(action)
// .StartingIn(1) runs `action` once, at the first scheduler pass at least 1 ms later, and only
// while the element is in a document.
class ElementScheduler {
 public:
  explicit ElementScheduler(Element& element) : element(element) {}

  ScheduledItemHandle Execute(std::function<void()> action);
  ScheduledItemHandle Execute(std::function<void()> action, int64_t delayMilliseconds);

 private:
  Element& element;
};

}  // namespace platform
