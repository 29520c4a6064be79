/*
 * Converts seconds to integer nanoseconds and advances the scaled and unscaled clocks together,
 * once per frame.
 */
#include "platform/engine/Time.h"

#include <charconv>
#include <cmath>

#include "platform/engine/FrameLoop.h"

namespace platform {

Time& Time::Current() {
  return FrameLoop::Current().GetTime();
}

int64_t Time::SecondsToFrameNanos(double seconds) {
  // Written as a negation so that NaN also gives zero.
  if (!(seconds > 0)) {
    return 0;
  }
  // The small tolerance keeps a delta such as 0.1 s, whose double is a hair above 1e8 ns once
  // multiplied, from gaining a nanosecond.
  return static_cast<int64_t>(std::ceil(seconds * kNanosPerSecond - 1e-6));
}

int64_t Time::WaitSecondsToNanos(float seconds) {
  if (!(seconds > 0)) {
    return 0;
  }
  if (std::isinf(seconds)) {
    return INT64_MAX;
  }
  char text[64];
  // For 0.1f the text is "0.1", which gives 100,000,000 ns; widening the float directly would give
  // 100,000,001.
  const auto written = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
  double parsed = 0;
  std::from_chars(text, written.ptr, parsed);
  const double nanos = std::round(parsed * kNanosPerSecond);
  // Checked before the cast, as converting a double beyond the int64_t range is undefined.
  if (nanos >= 9.2e18) {
    return INT64_MAX;
  }
  return static_cast<int64_t>(nanos);
}

void Time::Advance(int64_t deltaNanos) {
  // A scale of 1 skips floating point and stays exact. At 0.5, a delta of 16,666,667 ns becomes
  // 8,333,333.5 and rounds up to 8,333,334.
  const int64_t scaled =
      timeScale == 1 ? deltaNanos
                     : static_cast<int64_t>(std::ceil(static_cast<double>(deltaNanos) * timeScale));
  unscaledNanos += deltaNanos;
  unscaledDeltaNanos = deltaNanos;
  scaledDeltaNanos = scaled;
  scaledNanos += scaled;
  deltaTime = static_cast<float>(scaled) / kNanosPerSecond;
  unscaledDeltaTime = static_cast<float>(deltaNanos) / kNanosPerSecond;
  ++frameCount;
}

}  // namespace platform
