/*
 * Moves neutral skin points by a smooth offset and inverts that motion numerically. A moved
 * surface has no field of its own, so OpenSkin carries the query back through Source and evaluates
 * the neutral field there.
 */
#include "modelgen/JawMotion.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "modelgen/FigureLayout.h"
#include "modelgen/SdfPrimitives.h"

namespace modelgen {

namespace {
constexpr float kDrop = 0.015f;
// Very nearly unit length, so kDrop is the length of the offset where all four factors are 1.
constexpr glm::vec3 kDirection{0.0f, -0.944f, -0.33f};
}  // namespace

glm::vec3 JawMotion::Offset(const glm::vec3& p) {
  using namespace layout;
  const float below = Ramp(kMouthY, kMouthY - 0.016f, p.y);
  const float chin = Ramp(kChinY - 0.06f, kChinY - 0.01f, p.y);
  const float middle = 1.0f - Ramp(0.04f, 0.11f, std::abs(p.x));
  const float front = Ramp(0.0f, 0.08f, p.z);
  // The factors multiply, so a zero in one of them leaves the point at rest.
  return kDirection * (kDrop * below * chin * middle * front);
}

glm::vec3 JawMotion::Source(const glm::vec3& q) {
  // Newton's method on p + Offset(p) = q, each step shortened until it helps: the map only
  // stretches, but steeply where the lip meets the chin.
  auto residual = [&q](const glm::vec3& p) { return p + Offset(p) - q; };
  glm::vec3 p = q;
  glm::vec3 r = residual(p);
  constexpr float kStep = 1e-5f;
  // The bound is on the squared length: 1e-16 stands for a residual of 1e-8.
  for (int i = 0; i < 40 && glm::dot(r, r) > 1e-16f; ++i) {
    glm::mat3 jacobian(1.0f);
    for (int a = 0; a < 3; ++a) {
      glm::vec3 d(0.0f);
      d[a] = kStep;
      // Column a gains the central difference of Offset along axis a; the identity it starts from
      // is the derivative of p itself.
      jacobian[a] += (Offset(p + d) - Offset(p - d)) / (2.0f * kStep);
    }
    const glm::vec3 step = glm::inverse(jacobian) * r;
    float scale = 1.0f;
    glm::vec3 next = p - step;
    glm::vec3 nextResidual = residual(next);
    while (glm::dot(nextResidual, nextResidual) >= glm::dot(r, r) && scale > 1e-3f) {
      scale *= 0.5f;
      next = p - step * scale;
      nextResidual = residual(next);
    }
    p = next;
    r = nextResidual;
  }
  return p;
}

float JawMotion::OpenSkin(const SdfField& skin, const glm::vec3& q) {
  return skin.Evaluate(Source(q));
}

}  // namespace modelgen
