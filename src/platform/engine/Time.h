#pragma once

#include <cstdint>

namespace platform {

// Frame time, kept in integer nanoseconds so that waits and timers never drift. Scaled time
// advances by each frame's delta times the time scale; unscaled time by the delta alone.
class Time {
 public:
  static constexpr int64_t kNanosPerSecond = 1'000'000'000;

  // The time of the frame loop that is running (the process has one).
  static Time& Current();

  // Seconds in a frame's delta, rounded up to the next nanosecond: 1/60 s is 16,666,667 ns.
  static int64_t SecondsToFrameNanos(double seconds);
  // Seconds of a wait as the app wrote them: a float read as its shortest decimal text, so
  // 0.3f is exactly 300 ms rather than 300.000012 ms.
  static int64_t WaitSecondsToNanos(float seconds);

  float DeltaTime() const { return deltaTime; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime; }
  // Scaled seconds since the loop started.
  float TimeSeconds() const { return static_cast<float>(scaledNanos) / kNanosPerSecond; }
  double UnscaledTimeSeconds() const {
    return static_cast<double>(unscaledNanos) / kNanosPerSecond;
  }
  int64_t ScaledNanos() const { return scaledNanos; }
  int64_t UnscaledNanos() const { return unscaledNanos; }
  // The current frame's scaled delta, exactly: what DeltaTime() rounds to a float.
  int64_t DeltaNanos() const { return scaledDeltaNanos; }
  // The current frame's unscaled delta, exactly.
  int64_t UnscaledDeltaNanos() const { return unscaledDeltaNanos; }
  float TimeScale() const { return timeScale; }
  void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
  uint64_t FrameCount() const { return frameCount; }

  // Called by the frame loop at the start of each frame.
  void Advance(int64_t deltaNanos);

 private:
  int64_t scaledNanos = 0;
  int64_t unscaledNanos = 0;
  int64_t scaledDeltaNanos = 0;
  int64_t unscaledDeltaNanos = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;
};

}  // namespace platform
