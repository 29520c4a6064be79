#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

class MainThreadQueue;

// The pace of a loop that shows one frame per display refresh (the window's). Between two frames
// it sleeps on the main-thread queue rather than blindly: work posted meanwhile (an HTTP answer,
// a room event) gets a frame step of its own at once, shown with the next frame, so that what it
// starts (the next request) does not wait for the display. Frames themselves keep their pace. An
// idle loop sleeps until its frame is due; it watches for work before sleeping only as long as
// it is told to (while a request is in flight: a sleeping thread takes tens of microseconds to
// wake).
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Step = std::function<void(int64_t deltaNanos)>;

  FramePacer(MainThreadQueue& queue, std::chrono::nanoseconds period, Step step);

  // Begins a frame now, due again a period later: the nanoseconds since the last step, for it
  // (at least 1; a stall, a dragged window or a debugger, counts as a quarter second at most).
  int64_t BeginFrame();
  // Sleeps until work is posted or the next frame is due, watching for work first for up to
  // `watch`; posted work is stepped at once. True when the frame is due.
  bool WaitOnce(std::chrono::nanoseconds watch = std::chrono::nanoseconds::zero());
  // Waits until the next frame is due; `watch` tells, before each wait, how long to watch.
  void WaitForNextFrame(const std::function<std::chrono::nanoseconds()>& watch);
  // Steps taken between frames for posted work.
  uint64_t StepsBetweenFrames() const { return stepsBetween; }

 private:
  int64_t SinceLastStep(Clock::time_point now);

  MainThreadQueue& queue;
  std::chrono::nanoseconds period;
  Step step;
  Clock::time_point lastStep = Clock::now();
  Clock::time_point due = lastStep;
  uint64_t stepsBetween = 0;
};

}  // namespace platform
