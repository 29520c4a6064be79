/*
 * Reads the wall clock in milliseconds, which can jump when the system time is set.
 */
#include "devserver/SystemClock.h"

#include <chrono>

namespace devserver {

int64_t SystemClock::NowMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace devserver
