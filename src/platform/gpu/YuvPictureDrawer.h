#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/mat3x3.hpp>

#include "platform/gpu/GlProgram.h"
#include "platform/gpu/YuvPlanes.h"

namespace platform {
class Material;
}

namespace platform::gpu {

// The YUV shader on the GPU: draws a YUV material's picture into a box. The material's six
// properties are the fragment shader's uniforms of the same names ("_YTex", "_UTex", "_VTex",
// "_YCutPercent", "_UCutPercent", "_VCutPercent"); each plane is read at the box's u times its
// cut share of the plane's width, and the three are converted as BT.601 limited range, clamped.
// The planes of each material live on the GPU while the material is drawn.
class YuvPictureDrawer {
 public:
  // None, with the reason, when the shaders do not build.
  static std::unique_ptr<YuvPictureDrawer> Create(std::string* error);

  // Draws the picture into a box of `size` logical pixels placed by `boxToClip`, with
  // premultiplied `opacity`; false when the material has no picture.
  bool Draw(const std::shared_ptr<const Material>& material, const glm::mat3& boxToClip,
            const glm::vec2& size, float opacity);
  // Frees the planes of materials not drawn since the last call.
  void EndFrame();

  // Summed over every material's planes.
  uint64_t TexturesMade() const;
  uint64_t Uploads() const;
  // The planes of a material, if it is drawn (a caller may bring them up to date ahead of a
  // draw).
  YuvPlanes* PlanesOf(const Material& material);

 private:
  explicit YuvPictureDrawer(std::unique_ptr<GlProgram> program);

  struct Entry {
    std::weak_ptr<const Material> material;
    std::unique_ptr<YuvPlanes> planes;
    bool drawn = false;
  };

  std::unique_ptr<GlProgram> program;
  std::map<const Material*, Entry> entries;
  uint64_t madeBefore = 0;
  uint64_t uploadsBefore = 0;
};

}  // namespace platform::gpu
