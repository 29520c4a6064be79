#pragma once

#include <cstdint>

namespace platform {

class Element;

enum class PropagationPhase : uint8_t { None, TrickleDown, AtTarget, BubbleUp, DefaultAction };

// Which phase a callback listens in: the way down from the root (trickle down) or the way back
// up (bubble, the default). At the target both run, trickle-down ones first.
enum class TrickleDown : uint8_t { NoTrickleDown, TrickleDown };

using EventTypeId = const void*;

// An event travelling through the tree. It knows where it started (the target) and which
// element is handling it now (the current target).
class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual EventTypeId TypeId() const = 0;

  Element* Target() const { return target; }
  Element* CurrentTarget() const { return currentTarget; }
  PropagationPhase Phase() const { return phase; }

  // Handlers further along the path don't see the event; the rest of the current element's
  // handlers still run.
  void StopPropagation() { propagationStopped = true; }
  // Not even the current element's remaining handlers see it.
  void StopImmediatePropagation() {
    propagationStopped = true;
    immediateStopped = true;
  }
  bool IsPropagationStopped() const { return propagationStopped; }
  bool IsImmediatePropagationStopped() const { return immediateStopped; }
  // Suppresses what the target would do by itself (a toggle flipping on click).
  void PreventDefault() { defaultPrevented = true; }
  bool IsDefaultPrevented() const { return defaultPrevented; }

 private:
  friend class EventDispatch;

  Element* target = nullptr;
  Element* currentTarget = nullptr;
  PropagationPhase phase = PropagationPhase::None;
  bool propagationStopped = false;
  bool immediateStopped = false;
  bool defaultPrevented = false;
};

// Gives each event class its own type id.
template <class Derived>
class Event : public EventBase {
 public:
  static EventTypeId StaticTypeId() {
    static const char tag = 0;
    return &tag;
  }
  EventTypeId TypeId() const override { return StaticTypeId(); }
};

}  // namespace platform
