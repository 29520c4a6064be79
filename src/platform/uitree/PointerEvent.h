#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// An event that happens at a document position: pointer down, pointer up, click.
template <class Derived>
class PointerEvent : public Event<Derived> {
 public:
  PointerEvent(float x, float y) : x(x), y(y) {}
  float X() const { return x; }
  float Y() const { return y; }

 private:
  float x;
  float y;
};

}  // namespace platform
