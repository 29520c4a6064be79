#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics/SkinnedModel.h"

namespace platform::gpu {

// A skinned model's meshes in buffers of the GPU: one vertex array per primitive (position,
// normal, four joints and weights, the first two morph targets' position and normal offsets) and
// its triangles.
class ModelBuffers {
 public:
  // Morph targets a vertex takes on the GPU; further ones are not drawn.
  static constexpr size_t kMorphTargets = 2;

  explicit ModelBuffers(const SkinnedModel& model);
  ~ModelBuffers();
  ModelBuffers(const ModelBuffers&) = delete;
  ModelBuffers& operator=(const ModelBuffers&) = delete;

  struct Primitive {
    unsigned vertexArray = 0;
    int indexCount = 0;
    size_t mesh = 0;
    const SkinnedModel::Primitive* source = nullptr;
  };
  const std::vector<Primitive>& Primitives() const { return primitives; }

 private:
  std::vector<Primitive> primitives;
  std::vector<unsigned> buffers;
};

}  // namespace platform::gpu
