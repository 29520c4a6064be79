/*
 * Paints I420 pictures by formula, so the same arguments give the same bytes. Make picks a colour
 * function by pattern name, then fills the three planes in turn: it asks that function for the RGB
 * colour at each sample and keeps the one YUV component that belongs to the plane. Negative sizes
 * count as zero when the planes are allocated and filled.
 */
#include "platform/rtc/VideoTestPattern.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform::rtc {

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb kGrey{128, 128, 128};
constexpr std::array<Rgb, 8> kBars{{{255, 255, 255},
                                    {255, 255, 0},
                                    {0, 255, 255},
                                    {0, 255, 0},
                                    {255, 0, 255},
                                    {255, 0, 0},
                                    {0, 0, 255},
                                    {0, 0, 0}}};

// Each corner block is a quarter of the width and height, at least one pixel: 160 by 120 in a 640
// by 480 picture, with the right blocks starting at x 480. The four colours differ, so a turned or
// mirrored picture can be told apart. Where blocks overlap in a tiny picture, the earlier test
// wins.
Rgb Corners(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t blockX = std::max(width / 4, 1);
  const int32_t blockY = std::max(height / 4, 1);
  const bool left = x < blockX;
  const bool right = x >= width - blockX;
  const bool top = y < blockY;
  const bool bottom = y >= height - blockY;
  if (top && left) {
    return {255, 0, 0};
  }
  if (top && right) {
    return {0, 255, 0};
  }
  if (bottom && left) {
    return {0, 0, 255};
  }
  if (bottom && right) {
    return {255, 255, 255};
  }
  return kGrey;
}

}  // namespace

const std::vector<std::string>& VideoTestPattern::Names() {
  static const std::vector<std::string> names{"corners", "bars"};
  return names;
}

// BT.601 in limited range: luma runs from 16 to 235 and chroma from 16 to 240. White gives 235,
// 128, 128 and pure red 81, 90, 240.
std::array<uint8_t, 3> VideoTestPattern::Yuv(uint8_t red, uint8_t green, uint8_t blue) {
  const double r = red / 255.0;
  const double g = green / 255.0;
  const double b = blue / 255.0;
  auto byte = [](double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  return {byte(16 + 65.481 * r + 128.553 * g + 24.966 * b),
          byte(128 - 37.797 * r - 74.203 * g + 112.0 * b),
          byte(128 + 112.0 * r - 93.786 * g - 18.214 * b)};
}

std::optional<VideoFrame> VideoTestPattern::Make(const std::string& name, int32_t width,
                                                 int32_t height, int32_t rotation,
                                                 std::array<int32_t, 3> lineSizes,
                                                 int64_t frameIndex) {
  std::function<Rgb(int32_t, int32_t)> colour;
  if (name == "corners") {
    colour = [width, height](int32_t x, int32_t y) { return Corners(x, y, width, height); };
  } else if (name == "bars") {
    const int32_t barWidth = std::max(width / 8, 1);
    // The bars move left by four pixels a frame and wrap round at the width. At width 640 and
    // frame 5 the shift is 20, so x 70 reads position 90, in the second bar.
    const int64_t shift = frameIndex * 4;
    colour = [barWidth, shift, width](int32_t x, int32_t) {
      const int64_t at = (x + shift) % std::max(width, 1);
      // When the width is not a multiple of eight, the pixels left over join the last bar: at
      // width 100 a bar is 12 wide, and position 99 would give index 8.
      return kBars[static_cast<size_t>(std::min<int64_t>(at / barWidth, 7))];
    };
  } else {
    return std::nullopt;
  }
  VideoFrame frame;
  frame.width = width;
  frame.height = height;
  frame.rotation = rotation;
  const int32_t chromaWidth = std::max(width / 2, 0);
  const int32_t tight[3] = {std::max(width, 0), chromaWidth, chromaWidth};
  const int32_t rows[3] = {std::max(height, 0), std::max(height / 2, 0), std::max(height / 2, 0)};
  for (size_t plane = 0; plane < 3; ++plane) {
    // A line size of zero asks for rows without padding.
    const int32_t lineSize = lineSizes[plane] == 0 ? tight[plane] : lineSizes[plane];
    frame.lineSizes[plane] = lineSize;
    const auto stride = static_cast<size_t>(std::max(lineSize, 0));
    frame.planes[plane].assign(stride * static_cast<size_t>(rows[plane]), 0);
    // A wider line leaves its padding at zero; a narrower one cuts the row short, so writing stays
    // inside the plane.
    const int32_t shown = std::min(tight[plane], std::max(lineSize, 0));
    // Chroma samples take the colour of the luma pixel at their top left.
    const int32_t scale = plane == 0 ? 1 : 2;
    for (int32_t y = 0; y < rows[plane]; ++y) {
      uint8_t* row = frame.planes[plane].data() + stride * static_cast<size_t>(y);
      for (int32_t x = 0; x < shown; ++x) {
        const Rgb rgb = colour(x * scale, y * scale);
        row[x] = Yuv(rgb[0], rgb[1], rgb[2])[plane];
      }
    }
  }
  return frame;
}

}  // namespace platform::rtc
