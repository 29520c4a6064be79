#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtc/VideoFrame.h"

namespace platform::rtc {

// Generated I420 pictures for a peer to publish and for checks of what is shown:
// - "corners": mid grey with a block of a quarter of each side in every corner, red at the top
//   left, green at the top right, blue at the bottom left, white at the bottom right;
// - "bars": eight upright colour bars (white, yellow, cyan, green, magenta, red, blue, black)
//   that move left by four pixels a frame.
// Row padding past a plane's width is zero, so a picture that shows padding is easy to tell.
class VideoTestPattern {
 public:
  static const std::vector<std::string>& Names();

  // Line sizes of 0 are the tight ones (width, width / 2, width / 2). Any geometry is made as it
  // is given, wrong ones too (a line size below the width holds part of each row); none for an
  // unknown name.
  static std::optional<VideoFrame> Make(const std::string& name, int32_t width, int32_t height,
                                        int32_t rotation, std::array<int32_t, 3> lineSizes = {},
                                        int64_t frameIndex = 0);

  // A colour in BT.601 limited range: Y, U, V.
  static std::array<uint8_t, 3> Yuv(uint8_t red, uint8_t green, uint8_t blue);
};

}  // namespace platform::rtc
