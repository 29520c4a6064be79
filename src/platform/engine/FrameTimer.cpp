/*
 * Sums scaled frame time in whole nanoseconds and converts to floating point only for results, so
 * rounding does not build up.
 */
#include "platform/engine/FrameTimer.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace platform {

void FrameTimer::AddFrame() {
  elapsedNanos += Time::Current().DeltaNanos();
}

float FrameTimer::ElapsedSeconds() const {
  return static_cast<float>(static_cast<double>(elapsedNanos) / Time::kNanosPerSecond);
}

bool FrameTimer::Reached(float seconds) const {
  return elapsedNanos >= Time::WaitSecondsToNanos(seconds);
}

float FrameTimer::Progress(float seconds) const {
  const int64_t duration = Time::WaitSecondsToNanos(seconds);
  // Avoids dividing by zero. Otherwise, 150 ms summed towards 0.3f gives 0.5.
  if (duration <= 0) {
    return 1;
  }
  return static_cast<float>(std::min(1.0, static_cast<double>(elapsedNanos) / duration));
}

}  // namespace platform
