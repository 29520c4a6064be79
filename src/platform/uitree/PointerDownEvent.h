/*
 * Adds only a distinct event type to PointerEvent, whose constructor it inherits.
 */
#pragma once

#include "platform/uitree/PointerEvent.h"

namespace platform {

class PointerDownEvent : public PointerEvent<PointerDownEvent> {
 public:
  using PointerEvent::PointerEvent;
};

}  // namespace platform
