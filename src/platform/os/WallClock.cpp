/*
 * Reads the system clock unless a time is fixed; Advance moves a fixed time and otherwise does
 * nothing.
 */
#include "platform/os/WallClock.h"

#include <chrono>

namespace platform {

int64_t WallClock::NowMilliseconds() const {
  if (fixed) {
    return *fixed;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void WallClock::Advance(int64_t milliseconds) {
  if (fixed) {
    *fixed += milliseconds;
  }
}

}  // namespace platform
