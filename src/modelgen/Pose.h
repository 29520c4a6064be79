#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "modelgen/Joint.h"

namespace modelgen {

// A pose of the skeleton: each joint's rotation relative to its parent (identity: as bound),
// and how far Hips has moved.
struct Pose {
  std::array<glm::quat, kJointCount> local{};
  glm::vec3 hipsOffset{0.0f};

  Pose() { local.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }
  glm::quat& operator[](Joint joint) { return local[Index(joint)]; }
  const glm::quat& operator[](Joint joint) const { return local[Index(joint)]; }
};

}  // namespace modelgen
