#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Routine.h"

namespace platform {

class Component;

// The runner's record of one live routine and what it waits for.
struct RoutineEntry {
  enum class Wait { None, NextFrame, Seconds, Until, External };

  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  Wait wait = Wait::None;
  uint64_t waitFrame = 0;      // frame in which the wait began
  int64_t waitStartNanos = 0;  // scaled time at which a Seconds wait began
  int64_t waitNanos = 0;
  std::function<bool()> until;
  bool running = false;
  bool stopRequested = false;
  // Resumptions of whoever awaits this routine's end.
  std::vector<std::function<void()>> onEnd;
};

}  // namespace platform
