#pragma once

#include <coroutine>
#include <cstdint>

#include "platform/engine/Routine.h"

namespace platform {

// A weak reference to a started routine. It stays valid to hold after the routine ends;
// stopping an ended routine does nothing. `co_await handle` waits until the routine ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t routineId) : id(routineId) {}

  uint64_t Id() const { return id; }
  explicit operator bool() const { return id != 0; }
  // True while the routine has neither ended nor been stopped.
  bool IsRunning() const;

  struct Awaiter {
    uint64_t id;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiting);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{id}; }

 private:
  uint64_t id = 0;
};

}  // namespace platform
