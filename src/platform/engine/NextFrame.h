#pragma once

#include "platform/engine/Routine.h"

namespace platform {

// `co_await NextFrame{}`: resumes in the next frame, after the components' updates.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

}  // namespace platform
