#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

class PointerDownEvent : public Event<PointerDownEvent> {
 public:
  PointerDownEvent(float x, float y) : x(x), y(y) {}
  float X() const { return x; }
  float Y() const { return y; }

 private:
  float x;
  float y;
};

}  // namespace platform
