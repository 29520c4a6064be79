#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/rtc/VideoFrame.h"

namespace platform::rtc {

// The engine's side of the other peers' video: each frame read on the I/O thread into a
// `VideoFrame` and handed to the main thread. A main thread that falls behind by more than
// `kMaxInFlight` frames loses the newest ones (counted) instead of queueing pictures without end.
// Frames of a room that is not joining or joined are dropped before they are read. A frame that
// cannot be read is dropped with a warning, once per stream (room and sender) and reason.
class EngineVideo {
 public:
  static constexpr int kMaxInFlight = 8;
  using Deliver = std::function<void(std::shared_ptr<const VideoFrameEvent>)>;
  using Listening = std::function<bool(const std::string& roomId)>;

  // `deliver` posts to the main thread and runs there, which calls Delivered() first.
  EngineVideo(Deliver deliver, Listening listening);

  // A binary video frame from the service. I/O thread.
  void OnVideo(const std::string& frame);
  // Main thread, as each handed frame is taken.
  void Delivered() { --inFlight; }

  uint64_t FramesReceived() const { return received; }
  uint64_t FramesDropped() const { return dropped; }

 private:
  Deliver deliver;
  Listening listening;
  std::atomic<int> inFlight{0};
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> dropped{0};
  // Stream and reason of each unreadable frame told so far (I/O thread).
  std::set<std::string> told;
};

}  // namespace platform::rtc
