#pragma once

#include <cstdint>

#include "platform/uitree/StyleColor.h"

namespace platform::gpu {

// What the GPU draws between the clear colour and the painted frame (3D content), on the
// compositor's context.
class SceneLayer {
 public:
  virtual ~SceneLayer() = default;
  // Gathers what the layer draws this frame on a target of `width` × `height` device pixels; the
  // result moves whenever that would draw something else.
  virtual uint64_t Prepare(int width, int height) = 0;
  // Draws what was gathered over `target` (a framebuffer of that size, cleared with `clear`),
  // within the scissor box that is set.
  virtual void Draw(unsigned target, int width, int height, const StyleColor& clear) = 0;
};

}  // namespace platform::gpu
