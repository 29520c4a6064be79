#include "platform/rtc/EngineVideo.h"

#include "platform/rtc/VideoWire.h"

namespace platform::rtc {

EngineVideo::EngineVideo(Deliver handOver, Listening listens)
    : deliver(std::move(handOver)), listening(std::move(listens)) {}

void EngineVideo::OnVideo(const std::string& frame) {
  const auto header = VideoWire::ReadHeader(frame);
  if (!header || !listening(header->roomId)) {
    return;
  }
  auto video = VideoWire::ReadFrame(frame, *header);
  if (!video) {
    return;
  }
  ++received;
  if (inFlight.load() >= kMaxInFlight) {
    ++dropped;
    return;
  }
  ++inFlight;
  deliver(std::make_shared<const VideoFrameEvent>(VideoFrameEvent{
      header->roomId, header->userId, std::make_shared<const VideoFrame>(std::move(*video))}));
}

}  // namespace platform::rtc
