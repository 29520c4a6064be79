#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {

// Pixels of 8-bit blue, green, red and alpha bytes in that order (a little-endian 0xAARRGGBB
// word each), rows top first, without padding.
class ArgbImage {
 public:
  ArgbImage() = default;
  ArgbImage(int width, int height);

  // Another size; the pixels are left as they are (new ones transparent black), and memory
  // already held is reused.
  void Resize(int width, int height);

  int Width() const { return width; }
  int Height() const { return height; }
  uint8_t* Row(int y) { return bytes.data() + Stride() * static_cast<size_t>(y); }
  const uint8_t* Row(int y) const { return bytes.data() + Stride() * static_cast<size_t>(y); }
  size_t Stride() const { return static_cast<size_t>(width) * 4; }
  // Red, green, blue and alpha of one pixel.
  glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, const glm::u8vec4& rgba);

 private:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
};

}  // namespace platform
