/*
 * Keeps callbacks in the order they were registered and finds them by scanning for type and phase.
 */
#include "platform/uitree/EventCallbacks.h"

#include <algorithm>

namespace platform {

namespace {
// One counter serves all elements, so an id passed to the wrong element's Remove matches nothing
// there.
CallbackId nextCallbackId = 1;
}  // namespace

CallbackId EventCallbacks::Add(EventTypeId type, TrickleDown phase,
                               std::function<void(EventBase&)> run) {
  const CallbackId id = nextCallbackId++;
  callbacks.push_back(std::make_shared<const Callback>(Callback{id, type, phase, std::move(run)}));
  return id;
}

void EventCallbacks::Remove(CallbackId id) {
  std::erase_if(callbacks, [id](const auto& c) {
    if (c->id == id) {
      // A running dispatch may still hold this callback in the list Matching gave it; the flag,
      // mutable because callbacks are shared as const, makes RunCallbacks skip it.
      c->removed = true;
      return true;
    }
    return false;
  });
}

std::vector<std::shared_ptr<const EventCallbacks::Callback>> EventCallbacks::Matching(
    EventTypeId type, TrickleDown phase) const {
  std::vector<std::shared_ptr<const Callback>> out;
  for (const auto& c : callbacks) {
    if (c->type == type && c->phase == phase) {
      out.push_back(c);
    }
  }
  return out;
}

bool EventCallbacks::Has(EventTypeId type, TrickleDown phase) const {
  return std::any_of(callbacks.begin(), callbacks.end(),
                     [&](const auto& c) { return c->type == type && c->phase == phase; });
}

}  // namespace platform
