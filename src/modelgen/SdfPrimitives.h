#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Signed distances of the shapes the figure is modelled with (negative inside, metres), and the
// smooth blends that join them without a crease.
namespace modelgen {

// Blends of two distances over a band of width `k` (a hard min/max when k is 0).
float SmoothMin(float a, float b, float k);
float SmoothMax(float a, float b, float k);

// An approximation that is exact on the surface and keeps the sign everywhere; good enough
// for meshing and gradients near the surface.
float Ellipsoid(const glm::vec3& p, const glm::vec3& centre, const glm::vec3& radii);
// The same with the ellipsoid's axes given as the columns of an orthonormal `axes`.
float OrientedEllipsoid(const glm::vec3& p, const glm::vec3& centre, const glm::mat3& axes,
                        const glm::vec3& radii);

// Two spheres and the cone tangent to both (a tapered limb); a capsule when the radii agree.
float RoundCone(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float ra, float rb);

// A solid of revolution about the vertical through the origin of `q` (q.x: distance from the
// axis, q.y: height): a frustum from `bottom` (radius `rBottom`) to `top`, its edges rounded
// by `rounding`.
float RoundedFrustum(const glm::vec2& q, float bottom, float top, float rBottom, float rTop,
                     float rounding);

// Smooth step from 0 at `edge0` to 1 at `edge1` (either order).
float Ramp(float edge0, float edge1, float x);

}  // namespace modelgen
