#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtc/RtcTypes.h"

namespace platform::rtc {

// Watchers of the process's room traffic, for measuring and recording a conversation without the
// screen's help: every message a room delivers to its handlers (just before them), every message
// a room was asked to send with its result, and each frame's share of the captured microphone
// audio that goes to the rooms. Main thread only; a watcher may be added or removed while the
// traffic is told to others. The watchers are the current frame loop's: a new loop (a new launch)
// has none, and an id of a gone loop unwatches nothing.
class RoomTraffic {
 public:
  struct Watcher {
    std::function<void(const RoomMessageEvent&)> received;
    std::function<void(const std::string& text, int64_t result)> sent;
    std::function<void(const std::vector<int16_t>& samples)> captured;
  };
  using WatcherId = uint64_t;

  static WatcherId Watch(Watcher watcher);
  static void Unwatch(WatcherId id);

  // From the rooms and the engine.
  static void Received(const RoomMessageEvent& event);
  static void Sent(const std::string& text, int64_t result);
  static void Captured(const std::vector<int16_t>& samples);
};

}  // namespace platform::rtc
