#pragma once

#include <glm/vec3.hpp>

namespace modelgen {

// An axis-aligned box; the culling volume of a shape and the extent of a meshing grid.
struct Bounds {
  glm::vec3 lo{0.0f};
  glm::vec3 hi{0.0f};

  static Bounds Around(const glm::vec3& centre, const glm::vec3& halfSize);
  // The box holding both segment ends with `radius` around them.
  static Bounds Segment(const glm::vec3& a, const glm::vec3& b, float radius);

  Bounds Inflated(float by) const;
  Bounds United(const Bounds& other) const;
  bool Contains(const glm::vec3& p) const;
};

}  // namespace modelgen
