#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// A joint's transform relative to its parent: translation, rotation, scale.
struct JointPose {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  glm::mat4 Matrix() const;
  // `a` at weight 0, `b` at 1: translations and scales interpolated, rotations along the
  // shorter arc.
  static JointPose Blend(const JointPose& a, const JointPose& b, float weight);
};

// Every joint of a skeleton, in its order.
using Pose = std::vector<JointPose>;

// `a` and `b` blended joint by joint into `out` (all three the same size).
void BlendPoses(const Pose& a, const Pose& b, float weight, Pose& out);

}  // namespace platform
