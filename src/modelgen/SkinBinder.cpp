/*
 * Gives each allowed joint a share that falls with the vertex's distance from its bone, and leaves
 * turning the shares into weights to VertexWeights.
 */
#include "modelgen/SkinBinder.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

namespace modelgen {

namespace {
// Keeps a vertex on a bone's line from taking all the weight at once.
constexpr float kSoftening = 0.01f;
}  // namespace

float SkinBinder::BoneDistance(const glm::vec3& p, Joint joint) const {
  const glm::vec3 a = skeleton.Position(joint);
  const glm::vec3 ab = skeleton.BoneEnd(joint) - a;
  // Clamping measures to the nearer end once the point lies beyond the bone.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::distance(p, a + ab * t);
}

VertexWeights SkinBinder::Bind(const glm::vec3& p, std::span<const Influence> influences) const {
  std::vector<std::pair<Joint, float>> shares;
  for (const Influence& influence : influences) {
    const float d = BoneDistance(p, influence.joint);
    // With the softening, a vertex 0.01 from the bone has twice the d2 of one on it, hence a
    // quarter of the share.
    const float d2 = d * d + kSoftening * kSoftening;
    shares.emplace_back(influence.joint, influence.factor / (d2 * d2));
  }
  return VertexWeights::FromShares(shares);
}

}  // namespace modelgen
