/*
 * Meshes signed distance fields with SurfaceNets and checks that the result is closed and lies on
 * the field's zero surface. The sphere has an exact answer for positions, normals and winding,
 * while the blend is checked against the field's own Evaluate.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "MeshTopology.h"
#include "modelgen/SdfPrimitives.h"
#include "modelgen/SurfaceNets.h"

using namespace modelgen;

namespace {

SdfField Sphere(float radius) {
  SdfField field;
  // Captures the radius by value, because the field keeps using the function after this call has
  // returned.
  field.Add([radius](const glm::vec3& p) { return glm::length(p) - radius; },
            Bounds::Around(glm::vec3(0.0f), glm::vec3(radius)));
  return field;
}

}  // namespace

TEST(SurfaceNets, MeshesASphereClosedOnTheSurfaceWithOutwardNormals) {
  const SdfField sphere = Sphere(0.1f);
  const TriangleMesh mesh = SurfaceNets::Mesh(sphere, sphere.Extent().Inflated(0.02f), 0.01f);
  // Comes first because the loops below would pass on an empty mesh.
  ASSERT_GT(mesh.TriangleCount(), 500u);
  EXPECT_EQ(MeshTopology::BadEdges(mesh), 0u);
  for (size_t i = 0; i < mesh.VertexCount(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    ASSERT_NEAR(glm::length(p), 0.1f, 2e-4f);
    ASSERT_GT(glm::dot(mesh.normals[i], glm::normalize(p)), 0.999f);
  }
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[t]];
    const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
    const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
    // The sphere is centred on the origin, so a + b + c points outwards. A positive product means
    // the corners run counter-clockwise seen from outside; a triangle without area gives 0 and
    // fails.
    ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << t / 3;
  }
}

// A blend joins two shapes into one surface: no inner walls where they overlap.
TEST(SurfaceNets, MeshesABlendAsOneClosedSurface) {
  SdfField field;
  const glm::vec3 a(-0.05f, 0.0f, 0.0f);
  const glm::vec3 b(0.06f, 0.02f, 0.0f);
  field.Add([=](const glm::vec3& p) { return glm::distance(p, a) - 0.06f; },
            Bounds::Around(a, glm::vec3(0.06f)));
  field.Add(
      [=](const glm::vec3& p) {
        return RoundCone(p, b, b + glm::vec3(0.1f, 0.0f, 0.0f), 0.04f, 0.02f);
      },
      Bounds::Segment(b, b + glm::vec3(0.1f, 0.0f, 0.0f), 0.04f), 0.03f);
  const TriangleMesh mesh = SurfaceNets::Mesh(field, field.Extent().Inflated(0.02f), 0.008f);
  EXPECT_EQ(MeshTopology::BadEdges(mesh), 0u);
  for (const glm::vec3& p : mesh.positions) {
    // A vertex on a leftover inner wall would sit well inside the blend, where the distance is
    // clearly negative. The tolerance is a sixteenth of the 0.008 cell.
    ASSERT_LT(std::abs(field.Evaluate(p)), 5e-4f);
  }
}
