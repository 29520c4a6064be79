#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

// A skinned mesh's blend shapes (morph targets): their names and weights. Every weight write
// is counted, since each one costs a mesh update.
class SkinnedMesh : public Component {
 public:
  SkinnedMesh() = default;
  explicit SkinnedMesh(std::vector<std::string> blendShapeNames);

  // Replaces the shapes; every weight starts at 0.
  void SetBlendShapeNames(std::vector<std::string> names);

  int BlendShapeCount() const { return static_cast<int>(names.size()); }
  // The shape's index, or -1 when the mesh has no shape of that name.
  int GetBlendShapeIndex(std::string_view name) const;
  // Empty for an index out of range.
  const std::string& GetBlendShapeName(int index) const;

  float GetBlendShapeWeight(int index) const;
  // An index out of range is an error and is logged.
  void SetBlendShapeWeight(int index, float weight);

  uint64_t WeightWriteCount() const { return weightWrites; }

 private:
  std::vector<std::string> names;
  std::vector<float> weights;
  uint64_t weightWrites = 0;
};

}  // namespace platform
