#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/JointPose.h"

namespace platform {

// The joints a mesh is skinned to: names, each one's parent (before it in the order; -1 for a
// root), the rest pose, and the inverse bind matrices that take the mesh into each joint's
// space.
class Skeleton {
 public:
  struct Joint {
    std::string name;
    int parent = -1;
    JointPose rest;
    glm::mat4 inverseBind{1.0f};
  };

  Skeleton() = default;
  explicit Skeleton(std::vector<Joint> joints);

  const std::vector<Joint>& Joints() const { return joints; }
  size_t Size() const { return joints.size(); }
  // The joint's index, or -1.
  int Find(std::string_view name) const;
  Pose RestPose() const;

  // Each joint's model-space matrix for `pose`.
  void ModelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const;
  // What skins a vertex bound to each joint: model matrix times inverse bind matrix.
  void SkinMatrices(const Pose& pose, std::vector<glm::mat4>& out) const;

 private:
  std::vector<Joint> joints;
};

}  // namespace platform
