#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "modelgen/Joint.h"

namespace modelgen {

// The figure's joints in the bind pose. Every joint's rest rotation is the identity, so a
// joint's frame is the model's own axes and a clip's rotations read directly in them.
class Skeleton {
 public:
  // The figure's skeleton, in the frame of FigureLayout.
  static Skeleton Companion();

  // -1 for the root (Hips).
  int Parent(Joint joint) const { return parents[Index(joint)]; }
  // Where the joint is, in the model's frame.
  const glm::vec3& Position(Joint joint) const { return positions[Index(joint)]; }
  // The far end of the bone that starts at the joint (its child, or the tip of a hand, foot,
  // head), which skin weights measure distances to.
  const glm::vec3& BoneEnd(Joint joint) const { return boneEnds[Index(joint)]; }

  // Scales about the origin, then moves: how the built model is put in place.
  void Place(float scale, const glm::vec3& offset);

 private:
  std::array<int, kJointCount> parents{};
  std::array<glm::vec3, kJointCount> positions{};
  std::array<glm::vec3, kJointCount> boneEnds{};
};

}  // namespace modelgen
