/*
 * Spends the time left before a frame's deadline waiting on the queue, and steps early when work
 * arrives. BeginFrame sets that deadline, which early steps leave alone. Both kinds of step move
 * one shared last-step time, so no interval is counted twice.
 */
#include "platform/engine/FramePacer.h"

#include <algorithm>
#include <utility>

#include "platform/engine/MainThreadQueue.h"

namespace platform {

namespace {

constexpr int64_t kLongestDeltaNanos = 250'000'000;

}  // namespace

FramePacer::FramePacer(MainThreadQueue& queue, std::chrono::nanoseconds period, Step step)
    : queue(queue), period(period), step(std::move(step)) {}

int64_t FramePacer::SinceLastStep(Clock::time_point now) {
  // With 4 ms since the last step the delta is 4,000,000; after a 2 s stall it is 250,000,000 and
  // the rest is dropped.
  const int64_t delta = std::clamp<int64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastStep).count(), 1,
      kLongestDeltaNanos);
  lastStep = now;
  return delta;
}

int64_t FramePacer::BeginFrame() {
  const auto now = Clock::now();
  due = now + period;
  return SinceLastStep(now);
}

bool FramePacer::WaitOnce(std::chrono::nanoseconds watch) {
  const auto left = due - Clock::now();
  if (left <= std::chrono::nanoseconds::zero() ||
      !queue.WaitForWork(std::chrono::duration_cast<std::chrono::nanoseconds>(left), watch)) {
    return true;
  }
  ++stepsBetween;
  step(SinceLastStep(Clock::now()));
  return false;
}

void FramePacer::WaitForNextFrame(const std::function<std::chrono::nanoseconds()>& watch) {
  while (!WaitOnce(watch ? watch() : std::chrono::nanoseconds::zero())) {
  }
}

}  // namespace platform
