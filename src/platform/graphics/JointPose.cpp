/*
 * Turns joint poses into matrices and blends them part by part, since interpolating whole matrices
 * would distort rotations.
 */
#include "platform/graphics/JointPose.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

glm::mat4 JointPose::Matrix() const {
  // Read from the right: a point is scaled, then rotated, then moved.
  return glm::scale(glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation), scale);
}

JointPose JointPose::Blend(const JointPose& a, const JointPose& b, float weight) {
  JointPose out;
  out.translation = glm::mix(a.translation, b.translation, weight);
  out.scale = glm::mix(a.scale, b.scale, weight);
  // glm's slerp takes the shorter arc itself.
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, weight));
  return out;
}

void BlendPoses(const Pose& a, const Pose& b, float weight, Pose& out) {
  out.resize(a.size());
  // Joints past the end of a shorter `b` are left unblended in `out`.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    out[i] = JointPose::Blend(a[i], b[i], weight);
  }
}

}  // namespace platform
