#pragma once

#include <cstdint>

namespace platform::gpu {

// What the GPU draws between the clear colour and the painted frame (3D content), on the
// compositor's context and target.
class SceneLayer {
 public:
  virtual ~SceneLayer() = default;
  // Moves whenever the layer would draw something else.
  virtual uint64_t Version() const = 0;
  // Draws into the bound target of `width` × `height` device pixels.
  virtual void Draw(int width, int height) = 0;
};

}  // namespace platform::gpu
