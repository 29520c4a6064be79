/*
 * Stores pixels as blue, green, red, alpha bytes while callers pass and receive red first.
 * Negative sizes count as 0.
 */
#include "platform/graphics/ArgbImage.h"

#include <algorithm>

namespace platform {

ArgbImage::ArgbImage(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

// Bytes are not rearranged: going from width 4 to 2, the pixel at (0, 1), byte 16, becomes (0, 2).
void ArgbImage::Resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

// Coordinates are not checked; they must lie inside the image.
glm::u8vec4 ArgbImage::At(int x, int y) const {
  const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  return {p[2], p[1], p[0], p[3]};
}

void ArgbImage::Set(int x, int y, const glm::u8vec4& rgba) {
  uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  p[0] = rgba.b;
  p[1] = rgba.g;
  p[2] = rgba.r;
  p[3] = rgba.a;
}

}  // namespace platform
