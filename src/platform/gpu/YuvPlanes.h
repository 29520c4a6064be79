#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class Material;
class Texture2D;
}  // namespace platform

namespace platform::gpu {

// The three planes of a YUV material as textures of the GPU: one 8-bit channel (GL_R8), as wide
// as the plane's line size, one level, nearest texel. A texture is made only when its plane's
// line size or rows change, and refilled with a sub-image upload whenever its texels do.
class YuvPlanes {
 public:
  YuvPlanes() = default;
  ~YuvPlanes();
  YuvPlanes(const YuvPlanes&) = delete;
  YuvPlanes& operator=(const YuvPlanes&) = delete;

  // Brings the textures up to the material's planes; false when a plane is missing or
  // destroyed (the textures keep what they held).
  bool Follow(const Material& material);
  // The GL texture of plane 0 (Y), 1 (U) or 2 (V).
  unsigned Texture(size_t plane) const { return planes[plane].id; }
  // How many textures were made, and how many plane uploads were done.
  uint64_t TexturesMade() const { return made; }
  uint64_t Uploads() const { return uploads; }

 private:
  struct Plane {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    std::weak_ptr<const Texture2D> source;
    uint64_t version = 0;
  };

  std::array<Plane, 3> planes;
  uint64_t made = 0;
  uint64_t uploads = 0;
};

}  // namespace platform::gpu
