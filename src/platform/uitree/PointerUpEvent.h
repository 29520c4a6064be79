#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

class PointerUpEvent : public Event<PointerUpEvent> {
 public:
  PointerUpEvent(float x, float y) : x(x), y(y) {}
  float X() const { return x; }
  float Y() const { return y; }

 private:
  float x;
  float y;
};

}  // namespace platform
