#pragma once

#include <coroutine>
#include <utility>

namespace platform {

struct RoutineEntry;

// A coroutine owned by a component and resumed by the frame loop. Created suspended; the
// component's StartRoutine runs its first step at once. The runner owns the frame from then on:
// stopping the routine, or destroying its owner, destroys the frame and so every local in it.
class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(handle, {}); }
  bool Valid() const { return static_cast<bool>(handle); }

 private:
  explicit Routine(Handle h) : handle(h) {}
  void Reset() {
    if (handle) {
      handle.destroy();
      handle = {};
    }
  }

  Handle handle;
};

}  // namespace platform
