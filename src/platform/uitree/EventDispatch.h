#pragma once

namespace platform {

class Element;
class EventBase;

// Sends an event along the path from the root to its target: trickle-down callbacks from the
// root down, then the target's own (trickle-down first), then bubbling callbacks back up, then
// the target's default action. The path is fixed when dispatch starts, so handlers that change
// the tree don't change who sees the event.
class EventDispatch {
 public:
  static void Dispatch(Element& target, EventBase& event);
};

}  // namespace platform
