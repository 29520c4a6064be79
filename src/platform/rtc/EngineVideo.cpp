/*
 * Turns binary video frames arriving on the I/O thread into shared, read-only events for the main
 * thread. The header is read first, so a frame of an unwanted room costs no decoding. The atomic
 * inFlight ties the two threads together: it rises here and falls in Delivered().
 */
#include "platform/rtc/EngineVideo.h"

#include "platform/log/Log.h"
#include "platform/rtc/VideoWire.h"

namespace platform::rtc {

namespace {
// Streams and reasons told at most; a service that makes up ids for ever cannot fill the log.
constexpr size_t kMaxTold = 64;
}  // namespace

EngineVideo::EngineVideo(Deliver handOver, Listening listens)
    : deliver(std::move(handOver)), listening(std::move(listens)) {}

void EngineVideo::OnVideo(const std::string& frame) {
  const auto header = VideoWire::ReadHeader(frame);
  if (!header || !listening(header->roomId)) {
    return;
  }
  std::string why;
  std::string geometry;
  auto video = VideoWire::ReadFrame(frame, *header, &why, &geometry);
  if (!video) {
    const std::string stream = "of " + header->userId + " in " + header->roomId;
    // The size test comes first, so at 64 entries nothing new is logged and the set stops growing.
    if (told.size() < kMaxTold && told.insert(stream + '\n' + why).second) {
      Log::Warning(
          "Video frames {0} dropped: {1} (the first: {2}; the others are dropped "
          "without a line)",
          stream, why, geometry);
    }
    return;
  }
  // Counts readable frames, those dropped just below included.
  ++received;
  if (inFlight.load() >= kMaxInFlight) {
    ++dropped;
    return;
  }
  // Raised before the hand-over, as Delivered() may run on the main thread before deliver returns.
  ++inFlight;
  deliver(std::make_shared<const VideoFrameEvent>(VideoFrameEvent{
      header->roomId, header->userId, std::make_shared<const VideoFrame>(std::move(*video))}));
}

}  // namespace platform::rtc
