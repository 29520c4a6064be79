#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

struct SkinnedModel;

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

  // The 3D model it draws (its morph targets take the weights of the shapes of the same names,
  // 0..100 as 0..1); none: the mesh has no model and the flat figure stands in.
  const std::shared_ptr<const SkinnedModel>& Model() const { return model; }
  void SetModel(std::shared_ptr<const SkinnedModel> value) { model = std::move(value); }

 private:
  std::shared_ptr<const SkinnedModel> model;
  std::vector<std::string> names;
  std::vector<float> weights;
  uint64_t weightWrites = 0;
};

}  // namespace platform
