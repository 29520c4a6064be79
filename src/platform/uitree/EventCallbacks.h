#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/uitree/EventBase.h"

namespace platform {

using CallbackId = uint64_t;

// The callbacks one element registered, by event type and phase.
class EventCallbacks {
 public:
  struct Callback {
    CallbackId id;
    EventTypeId type;
    TrickleDown phase;
    std::function<void(EventBase&)> run;
    mutable bool removed = false;  // unregistered while an event was on its way
  };

  CallbackId Add(EventTypeId type, TrickleDown phase, std::function<void(EventBase&)> run);
  void Remove(CallbackId id);
  // A copy of the matching callbacks, so handlers may register and unregister while the event
  // is being dispatched.
  std::vector<std::shared_ptr<const Callback>> Matching(EventTypeId type, TrickleDown phase) const;
  bool Has(EventTypeId type, TrickleDown phase) const;

 private:
  std::vector<std::shared_ptr<const Callback>> callbacks;
};

}  // namespace platform
