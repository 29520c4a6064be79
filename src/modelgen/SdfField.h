#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "modelgen/Bounds.h"

namespace modelgen {

// A solid made of shapes joined in order: each shape is added to, cut from or intersected with
// what comes before it, over a blend band. A shape is only evaluated near its bounds, so a
// field of many parts costs about as much as the few parts close to the point.
class SdfField {
 public:
  using Distance = std::function<float(const glm::vec3&)>;

  // Culling keeps this much around every shape's bounds (beyond its blend), more than the
  // distance over which meshing looks at values.
  static constexpr float kCullMargin = 0.03f;

  SdfField& Add(Distance shape, const Bounds& bounds, float blend = 0.0f);
  SdfField& Subtract(Distance shape, const Bounds& bounds, float blend = 0.0f);
  // Unbounded: a half-space or another field that limits the whole solid.
  SdfField& Intersect(Distance shape, float blend = 0.0f);

  float Evaluate(const glm::vec3& p) const;
  // The gradient by central differences `step` apart; not normalised.
  glm::vec3 Gradient(const glm::vec3& p, float step) const;
  // The bounds of the added shapes.
  Bounds Extent() const;

 private:
  enum class Op { Add, Subtract, Intersect };
  struct Part {
    Op op;
    Distance shape;
    Bounds cull;
    float blend;
  };
  std::vector<Part> parts;
};

}  // namespace modelgen
