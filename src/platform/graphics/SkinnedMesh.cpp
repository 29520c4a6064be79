/*
 * Keeps blend shape names and weights in two parallel vectors, so an index found by name addresses
 * both. SetBlendShapeNames resizes them together, which lets one check against the name count
 * guard the weights too.
 */
#include "platform/graphics/SkinnedMesh.h"

#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
// Returned by reference for an index out of range, so it has to outlive the call.
const std::string kNoName;
}  // namespace

SkinnedMesh::SkinnedMesh(std::vector<std::string> blendShapeNames) {
  SetBlendShapeNames(std::move(blendShapeNames));
}

void SkinnedMesh::SetBlendShapeNames(std::vector<std::string> value) {
  names = std::move(value);
  weights.assign(names.size(), 0.0f);
}

// Scans from the front, so of duplicate names the first one wins.
int SkinnedMesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const std::string& SkinnedMesh::GetBlendShapeName(int index) const {
  return index >= 0 && index < BlendShapeCount() ? names[index] : kNoName;
}

float SkinnedMesh::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < BlendShapeCount() ? weights[index] : 0.0f;
}

void SkinnedMesh::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) {
    Log::Error("Blend shape index {0} is out of range on {1}", index, GetSceneObject().Name());
    return;
  }
  weights[index] = weight;
  ++weightWrites;
}

}  // namespace platform
