#pragma once

#include <cstdint>
#include <vector>

#include "modelgen/Model.h"

namespace modelgen {

// The companion: meshes for the body, the face (with its morph targets) and the hair, skinned
// to one skeleton, and its clips; standing 1.7 m tall centred on the origin, facing +z.
class CompanionModel {
 public:
  static constexpr float kHalfHeight = 0.85f;

  static Model Build();
  // Build() as a binary glTF file.
  static std::vector<uint8_t> Glb();
};

}  // namespace modelgen
