#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// Sent to the element that loses focus, before the focus-in of the one that gains it.
class FocusOutEvent : public Event<FocusOutEvent> {
 public:
  explicit FocusOutEvent(Element* relatedTarget) : relatedTarget(relatedTarget) {}
  // The element that gains focus, or null.
  Element* RelatedTarget() const { return relatedTarget; }

 private:
  Element* relatedTarget;
};

}  // namespace platform
