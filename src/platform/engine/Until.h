#pragma once

#include <functional>

#include "platform/engine/Routine.h"

namespace platform {

// `co_await Until{[&] { return op->IsDone(); }}`: checks once per frame, from the next frame
// on, after the components' updates.
struct Until {
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine);
  void await_resume() const noexcept {}
};

}  // namespace platform
