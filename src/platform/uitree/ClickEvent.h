#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// A tap: pointer down and pointer up on the same element.
class ClickEvent : public Event<ClickEvent> {
 public:
  ClickEvent(float x, float y) : x(x), y(y) {}
  float X() const { return x; }
  float Y() const { return y; }

 private:
  float x;
  float y;
};

}  // namespace platform
