#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// Sent to the element that gains focus, after the focus-out of the one that lost it.
class FocusInEvent : public Event<FocusInEvent> {
 public:
  explicit FocusInEvent(Element* relatedTarget) : relatedTarget(relatedTarget) {}
  // The element that lost focus, or null.
  Element* RelatedTarget() const { return relatedTarget; }

 private:
  Element* relatedTarget;
};

}  // namespace platform
