/*
 * Looks up joints and turns a pose of parent-relative transforms into model-space matrices, from
 * which the skinning matrices are then made in the same output vector.
 */
#include "platform/graphics/Skeleton.h"

namespace platform {

Skeleton::Skeleton(std::vector<Joint> value) : joints(std::move(value)) {}

int Skeleton::Find(std::string_view name) const {
  for (size_t i = 0; i < joints.size(); ++i) {
    if (joints[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Pose Skeleton::RestPose() const {
  Pose pose;
  pose.reserve(joints.size());
  for (const Joint& joint : joints) {
    pose.push_back(joint.rest);
  }
  return pose;
}

void Skeleton::ModelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const {
  out.resize(joints.size());
  for (size_t i = 0; i < joints.size(); ++i) {
    // A pose with too few joints is filled up from the rest pose.
    const glm::mat4 local = i < pose.size() ? pose[i].Matrix() : joints[i].rest.Matrix();
    const int parent = joints[i].parent;
    // Relies on parents preceding their children: the parent's matrix must already be final here.
    out[i] = parent >= 0 ? out[static_cast<size_t>(parent)] * local : local;
  }
}

void Skeleton::SkinMatrices(const Pose& pose, std::vector<glm::mat4>& out) const {
  ModelMatrices(pose, out);
  // A separate pass, because children need their parent's matrix without the inverse bind.
  for (size_t i = 0; i < joints.size(); ++i) {
    out[i] = out[i] * joints[i].inverseBind;
  }
}

}  // namespace platform
