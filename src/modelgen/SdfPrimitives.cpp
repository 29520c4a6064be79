#include "modelgen/SdfPrimitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace modelgen {

float SmoothMin(float a, float b, float k) {
  if (k <= 0.0f) {
    return std::min(a, b);
  }
  // Quadratic blend: equal to min(a, b) once they differ by k or more.
  const float h = std::max(k - std::abs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

float SmoothMax(float a, float b, float k) {
  return -SmoothMin(-a, -b, k);
}

float Ellipsoid(const glm::vec3& p, const glm::vec3& centre, const glm::vec3& radii) {
  const glm::vec3 q = p - centre;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  if (k1 < 1e-12f) {
    return -std::min(radii.x, std::min(radii.y, radii.z));
  }
  // The scaled distance k0 - 1 divided by the gradient's length of the scaled form.
  return k0 * (k0 - 1.0f) / k1;
}

float OrientedEllipsoid(const glm::vec3& p, const glm::vec3& centre, const glm::mat3& axes,
                        const glm::vec3& radii) {
  const glm::vec3 q = glm::transpose(axes) * (p - centre);
  return Ellipsoid(q, glm::vec3(0.0f), radii);
}

float RoundCone(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float ra, float rb) {
  const glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  const glm::vec3 u = axis / length;
  const glm::vec3 pa = p - a;
  // The problem is planar: along the axis (t) and away from it (r).
  const float t = glm::dot(pa, u);
  const float r = glm::length(pa - u * t);
  const float sine = std::clamp((ra - rb) / length, -0.999f, 0.999f);
  const float cosine = std::sqrt(1.0f - sine * sine);
  // Position along the tangent line, which runs from the first sphere's tangent point (s = 0)
  // to the second's (s = length * cosine).
  const float s = t * cosine - r * sine;
  if (s <= 0.0f) {
    return std::sqrt(t * t + r * r) - ra;
  }
  if (s >= length * cosine) {
    const float tb = t - length;
    return std::sqrt(tb * tb + r * r) - rb;
  }
  return t * sine + r * cosine - ra;
}

namespace {

float SegmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

}  // namespace

float RoundedFrustum(const glm::vec2& q, float bottom, float top, float rBottom, float rTop,
                     float rounding) {
  // The trapezoid shrunk by the rounding, then grown back by it.
  const float y0 = bottom + rounding;
  const float y1 = top - rounding;
  const float r0 = std::max(rBottom - rounding, 0.0f);
  const float r1 = std::max(rTop - rounding, 0.0f);
  const glm::vec2 p(std::abs(q.x), q.y);
  const float d =
      std::min({SegmentDistance(p, {0.0f, y0}, {r0, y0}), SegmentDistance(p, {r0, y0}, {r1, y1}),
                SegmentDistance(p, {r1, y1}, {0.0f, y1})});
  const float sideX = r0 + (r1 - r0) * (p.y - y0) / (y1 - y0);
  const bool inside = p.y >= y0 && p.y <= y1 && p.x <= sideX;
  return (inside ? -d : d) - rounding;
}

float Ramp(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace modelgen
