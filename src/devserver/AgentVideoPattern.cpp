/*
 * Publishes numbered test frames from a worker thread that the constructor starts and the
 * destructor stops and joins. `stopping` is shared under the mutex, and the condition variable
 * doubles as the frame timer, so a stop cuts the wait short.
 */
#include "devserver/AgentVideoPattern.h"

#include <algorithm>
#include <chrono>

#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/VideoTestPattern.h"

namespace devserver {

AgentVideoPattern::AgentVideoPattern(platform::rtc::RoomPeer& agent, Options given)
    : peer(agent), options(given), thread([this] { Run(); }) {}

AgentVideoPattern::~AgentVideoPattern() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void AgentVideoPattern::Run() {
  // At 15 frames per second the period is 66,666 microseconds; a rate of 0 or less counts as 1,
  // which avoids dividing by zero.
  const auto period = std::chrono::microseconds(1'000'000 / std::max(options.framesPerSecond, 1));
  auto next = std::chrono::steady_clock::now();
  for (int64_t index = 0;; ++index) {
    const auto frame =
        platform::rtc::VideoTestPattern::Make("bars", options.width, options.height, 0, {}, index);
    if (frame && peer.PublishVideo(*frame)) {
      ++sent;
    }
    // Counting from the previous deadline keeps the time spent on a frame from adding to the
    // period.
    next += period;
    std::unique_lock lock(mutex);
    if (wake.wait_until(lock, next, [this] { return stopping; })) {
      return;
    }
  }
}

}  // namespace devserver
