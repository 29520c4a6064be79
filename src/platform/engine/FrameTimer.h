#pragma once

#include <cstdint>

namespace platform {

// Scaled frame time that a timer or an animation sums itself, frame by frame, in whole
// nanoseconds. Seventy-two frames of 1/60 s summed as 32-bit floats fall short of 1.2 s, so a
// float timer ends a frame late; this one ends on the first frame whose exact time reaches its
// duration. Durations are taken as the app wrote them (0.3f is 300 ms), the same way waits are.
class FrameTimer {
 public:
  // Adds the current frame's scaled delta.
  void AddFrame();
  void Reset() { elapsedNanos = 0; }

  int64_t ElapsedNanos() const { return elapsedNanos; }
  float ElapsedSeconds() const;
  // True once the time summed is at least `seconds`; a duration of 0 or less is reached at once.
  bool Reached(float seconds) const;
  // The time summed over `seconds`, clamped to 0..1; a duration of 0 or less counts as done.
  float Progress(float seconds) const;

 private:
  int64_t elapsedNanos = 0;
};

}  // namespace platform
