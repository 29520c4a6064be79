/*
 * Builds, grows, merges and tests axis-aligned boxes, returning each result as a new value.
 */
#include "modelgen/Bounds.h"

#include <glm/common.hpp>

namespace modelgen {

Bounds Bounds::Around(const glm::vec3& centre, const glm::vec3& halfSize) {
  return {centre - halfSize, centre + halfSize};
}

// Taking the minimum and maximum per axis lets the two ends come in either order.
Bounds Bounds::Segment(const glm::vec3& a, const glm::vec3& b, float radius) {
  return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)};
}

Bounds Bounds::Inflated(float by) const {
  return {lo - glm::vec3(by), hi + glm::vec3(by)};
}

Bounds Bounds::United(const Bounds& other) const {
  return {glm::min(lo, other.lo), glm::max(hi, other.hi)};
}

// Points on a face count as inside.
bool Bounds::Contains(const glm::vec3& p) const {
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

}  // namespace modelgen
