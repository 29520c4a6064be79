#pragma once

#include "platform/uitree/PointerEvent.h"

namespace platform {

// A tap: pointer down and pointer up on the same element.
class ClickEvent : public PointerEvent<ClickEvent> {
 public:
  using PointerEvent::PointerEvent;
};

}  // namespace platform
