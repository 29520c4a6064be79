/*
 * Adds only a distinct event type; the position lives in PointerEvent.
 */
#pragma once

#include "platform/uitree/PointerEvent.h"

namespace platform {

class PointerUpEvent : public PointerEvent<PointerUpEvent> {
 public:
  using PointerEvent::PointerEvent;
};

}  // namespace platform
