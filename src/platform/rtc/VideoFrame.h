#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::rtc {

// One decoded picture in I420: a full-size luma plane, then two chroma planes of half width and
// half height (rounded down), each row padded to its line size.
struct VideoFrame {
  int32_t width = 0;
  int32_t height = 0;
  // Clockwise degrees the picture must turn to be upright: 0, 90, 180 or 270.
  int32_t rotation = 0;
  // Y, U, V.
  std::array<std::vector<uint8_t>, 3> planes;
  std::array<int32_t, 3> lineSizes{};
};

// A frame of another peer's video stream, as the room delivers it. The frame is shared, not
// copied, on its way to every handler.
struct VideoFrameEvent {
  std::string roomId;
  std::string userId;  // the sender
  std::shared_ptr<const VideoFrame> frame;
};

}  // namespace platform::rtc
