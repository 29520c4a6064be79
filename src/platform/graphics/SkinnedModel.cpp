/*
 * Searches a model's clips by name and counts its triangles, both by plain walks over the stored
 * data.
 */
#include "platform/graphics/SkinnedModel.h"

namespace platform {

std::shared_ptr<const AnimationClip> SkinnedModel::FindClip(std::string_view name) const {
  for (const auto& clip : clips) {
    // With duplicate names the first clip wins.
    if (clip->Name() == name) {
      return clip;
    }
  }
  return nullptr;
}

size_t SkinnedModel::TriangleCount() const {
  size_t triangles = 0;
  for (const Mesh& mesh : meshes) {
    for (const Primitive& primitive : mesh.primitives) {
      // Three indices make a triangle, so 36 count as 12.
      triangles += primitive.indices.size() / 3;
    }
  }
  return triangles;
}

}  // namespace platform
