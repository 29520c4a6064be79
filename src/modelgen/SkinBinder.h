#pragma once

#include <span>

#include <glm/vec3.hpp>

#include "modelgen/Joint.h"
#include "modelgen/Skeleton.h"
#include "modelgen/VertexWeights.h"

namespace modelgen {

// A joint that may move a part's vertices, and how strongly against the others.
struct Influence {
  Joint joint;
  float factor = 1.0f;
};

// Skin weights from how close a vertex is to each allowed joint's bone: falling off with the
// fourth power of the distance, so a limb's middle follows its bone alone and the weights blend
// smoothly around a bend.
class SkinBinder {
 public:
  explicit SkinBinder(const Skeleton& skeleton) : skeleton(skeleton) {}

  VertexWeights Bind(const glm::vec3& p, std::span<const Influence> influences) const;
  // The distance from `p` to the joint's bone segment.
  float BoneDistance(const glm::vec3& p, Joint joint) const;

 private:
  const Skeleton& skeleton;
};

}  // namespace modelgen
