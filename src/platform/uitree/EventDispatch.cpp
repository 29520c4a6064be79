/*
 * Collects the target and its ancestors once, then walks that list down and back up, running the
 * matching callbacks of each element it visits. Flags on the event steer the walk between steps.
 * Stopping propagation ends the walk but not the default action, which only PreventDefault
 * suppresses.
 */
#include "platform/uitree/EventDispatch.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/log/Log.h"
#include "platform/uitree/Element.h"

namespace platform {

namespace {

void RunCallbacks(Element& element, EventBase& event, TrickleDown phase) {
  EventCallbacks* callbacks = element.CallbacksIfAny();
  // Asked first so that an element with no matching callback costs no copied list.
  if (callbacks == nullptr || !callbacks->Has(event.TypeId(), phase)) {
    return;
  }
  for (const auto& callback : callbacks->Matching(event.TypeId(), phase)) {
    if (event.IsImmediatePropagationStopped()) {
      return;
    }
    if (callback->removed) {
      continue;
    }
    // A failing handler is reported; the event still goes on to the others.
    try {
      callback->run(event);
    } catch (const std::exception& e) {
      Log::Error("Event callback on {0} failed: {1}", ToLogString(element), e.what());
    }
  }
}

}  // namespace

void EventDispatch::Dispatch(Element& target, EventBase& event) {
  std::vector<Element*> path;
  std::vector<std::shared_ptr<Element>> keepAlive;
  for (Element* e = &target; e != nullptr; e = e->Parent()) {
    path.push_back(e);
    // Owning references keep the path's elements alive if a handler drops them from the tree; an
    // element that no shared_ptr owns gives null and is left out.
    if (auto shared = e->weak_from_this().lock()) {
      keepAlive.push_back(std::move(shared));
    }
  }
  event.target = &target;

  // path.back() is the root, path.front() the target.
  event.phase = PropagationPhase::TrickleDown;
  // Ends before index 0 because the target has its own phase: a path of three runs indices 2 and 1
  // here.
  for (size_t i = path.size() - 1; i > 0 && !event.propagationStopped; --i) {
    event.currentTarget = path[i];
    RunCallbacks(*path[i], event, TrickleDown::TrickleDown);
  }
  if (!event.propagationStopped) {
    event.phase = PropagationPhase::AtTarget;
    event.currentTarget = &target;
    RunCallbacks(target, event, TrickleDown::TrickleDown);
    // Plain StopPropagation in a trickle-down callback still lets the target's bubbling ones run.
    if (!event.immediateStopped) {
      RunCallbacks(target, event, TrickleDown::NoTrickleDown);
    }
  }
  event.phase = PropagationPhase::BubbleUp;
  for (size_t i = 1; i < path.size() && !event.propagationStopped; ++i) {
    event.currentTarget = path[i];
    RunCallbacks(*path[i], event, TrickleDown::NoTrickleDown);
  }
  if (!event.defaultPrevented) {
    event.phase = PropagationPhase::DefaultAction;
    event.currentTarget = &target;
    target.ExecuteDefaultAction(event);
  }
  event.phase = PropagationPhase::None;
  event.currentTarget = nullptr;
}

}  // namespace platform
