#include "modelgen/SdfField.h"

#include <limits>
#include <utility>

#include "modelgen/SdfPrimitives.h"

namespace modelgen {

namespace {
// What a point far from every added shape reads: outside.
constexpr float kFar = 1.0f;
}  // namespace

SdfField& SdfField::Add(Distance shape, const Bounds& bounds, float blend) {
  parts.push_back({Op::Add, std::move(shape), bounds.Inflated(blend + kCullMargin), blend});
  return *this;
}

SdfField& SdfField::Subtract(Distance shape, const Bounds& bounds, float blend) {
  parts.push_back({Op::Subtract, std::move(shape), bounds.Inflated(blend + kCullMargin), blend});
  return *this;
}

SdfField& SdfField::Intersect(Distance shape, float blend) {
  const float inf = std::numeric_limits<float>::infinity();
  parts.push_back(
      {Op::Intersect, std::move(shape), Bounds{glm::vec3(-inf), glm::vec3(inf)}, blend});
  return *this;
}

float SdfField::Evaluate(const glm::vec3& p) const {
  float value = kFar;
  for (const Part& part : parts) {
    if (!part.cull.Contains(p)) {
      // Outside the culling box an added shape is too far to change the union and a cut
      // shape does not reach.
      continue;
    }
    const float d = part.shape(p);
    switch (part.op) {
      case Op::Add:
        value = SmoothMin(value, d, part.blend);
        break;
      case Op::Subtract:
        value = SmoothMax(value, -d, part.blend);
        break;
      case Op::Intersect:
        value = SmoothMax(value, d, part.blend);
        break;
    }
  }
  return value;
}

glm::vec3 SdfField::Gradient(const glm::vec3& p, float step) const {
  const glm::vec3 dx(step, 0.0f, 0.0f);
  const glm::vec3 dy(0.0f, step, 0.0f);
  const glm::vec3 dz(0.0f, 0.0f, step);
  return glm::vec3(Evaluate(p + dx) - Evaluate(p - dx), Evaluate(p + dy) - Evaluate(p - dy),
                   Evaluate(p + dz) - Evaluate(p - dz)) /
         (2.0f * step);
}

Bounds SdfField::Extent() const {
  Bounds extent;
  bool first = true;
  for (const Part& part : parts) {
    if (part.op != Op::Add) {
      continue;
    }
    // The shape's bounds with its blend band.
    const Bounds own = part.cull.Inflated(-kCullMargin);
    extent = first ? own : extent.United(own);
    first = false;
  }
  return extent;
}

}  // namespace modelgen
