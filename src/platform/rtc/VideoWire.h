#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtc/VideoFrame.h"

namespace platform::rtc {

// Video frames on the room service's connection: raw I420, since the service runs on this
// machine. A binary frame that starts with a zero byte (an audio frame starts with its room id's
// length, never 0), then one byte of room id length, the room id, one byte of user id length, the
// user id (the sender; the service overwrites what a client claims), then little-endian 32-bit
// width, height, rotation and the three line sizes, then the Y plane (line size 0 × height
// bytes), the U and the V plane (line size × height / 2 bytes each).
class VideoWire {
 public:
  // Larger widths, heights and line sizes are not carried (a 1920 × 1080 frame is 3 MB).
  static constexpr int32_t kMaxSide = 2560;
  // What a connection takes in one frame: the largest such frame (13 MB) and its header.
  static constexpr size_t kMaxFrameBytes = 16u << 20;

  struct Header {
    std::string roomId;
    std::string userId;
    // Where the geometry and planes start.
    size_t bodyOffset = 0;
  };

  static bool IsVideo(std::string_view frame);
  // None for a frame the reader would refuse: a width, height or line size outside 1..kMaxSide,
  // or a plane shorter than line size × rows. The rotation is carried as it is; showing the
  // frame is where it is judged.
  static std::optional<std::string> Frame(std::string_view roomId, std::string_view userId,
                                          const VideoFrame& frame);
  static std::optional<Header> ReadHeader(std::string_view frame);
  // The same frame with the sender replaced, the planes untouched.
  static std::string Resend(std::string_view frame, const Header& header, std::string_view userId);
  // None for a frame with a width, height or line size outside 1..kMaxSide, or planes that are
  // not line size × rows long; then `why` (when given) says which of the two, in words that are
  // the same for every such frame, and `geometry` the frame's figures as it gave them.
  static std::optional<VideoFrame> ReadFrame(std::string_view frame, const Header& header,
                                             std::string* why = nullptr,
                                             std::string* geometry = nullptr);

  static constexpr const char* kOutOfRange = "a width, height or line size outside 1..2560";
  static constexpr const char* kPlanesMismatch = "planes that do not match line size x rows";
  static_assert(kMaxSide == 2560, "kOutOfRange names the limit");
};

}  // namespace platform::rtc
