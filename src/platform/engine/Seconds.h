#pragma once

#include "platform/engine/Routine.h"

namespace platform {

// `co_await Seconds{0.3f}`: resumes in the first frame at which at least that much scaled time
// has passed since the wait began (never in the frame it began).
struct Seconds {
  float seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const;
  void await_resume() const noexcept {}
};

}  // namespace platform
