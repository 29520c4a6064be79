/*
 * Finds where a ray along -z enters a solid by stepping down by the field's scaled value, halving
 * the last step's interval, then taking the normal from central differences of the field at that
 * point.
 */
#include "modelgen/SurfaceProjector.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>

namespace modelgen {

namespace {
constexpr float kStartZ = 0.45f;
constexpr float kEndZ = -0.3f;
}  // namespace

SurfaceProjector::SurfaceProjector(Field field, float lipschitz)
    : field(std::move(field)), stepScale(0.9f / lipschitz) {}

SurfaceProjector::Hit SurfaceProjector::Project(const glm::vec2& xy) const {
  float z = kStartZ;
  float outside = z;
  float value = field({xy.x, xy.y, z});
  while (value > 0.0f && z > kEndZ) {
    outside = z;
    // With a lipschitz of 1, a value of 0.1 lowers z by 0.09; the minimum step keeps the march
    // moving when the value nears zero.
    z -= std::max(value * stepScale, 2e-5f);
    value = field({xy.x, xy.y, z});
  }
  // Narrow the crossing down between the last point outside and the first inside.
  float inside = z;
  // A ray that meets nothing arrives here with both ends outside, so the result settles where the
  // march stopped.
  for (int i = 0; i < 30; ++i) {
    const float mid = 0.5f * (outside + inside);
    (field({xy.x, xy.y, mid}) > 0.0f ? outside : inside) = mid;
  }
  Hit hit;
  hit.position = {xy.x, xy.y, 0.5f * (outside + inside)};
  constexpr float kStep = 5e-4f;
  const glm::vec3 p = hit.position;
  const glm::vec3 gradient(field(p + glm::vec3(kStep, 0, 0)) - field(p - glm::vec3(kStep, 0, 0)),
                           field(p + glm::vec3(0, kStep, 0)) - field(p - glm::vec3(0, kStep, 0)),
                           field(p + glm::vec3(0, 0, kStep)) - field(p - glm::vec3(0, 0, kStep)));
  hit.normal = glm::normalize(gradient);
  return hit;
}

glm::vec3 SurfaceProjector::Place(const glm::vec2& xy, float height) const {
  const Hit hit = Project(xy);
  return hit.position + hit.normal * height;
}

}  // namespace modelgen
