/*
 * Runs the decimator on a finely meshed ellipsoid, whose exact shape is known, so the error of
 * each remaining vertex can be computed. The tests take its three settings in turn: the triangle
 * target, the error limit and the predicate for vertices to keep. Each also checks that the
 * surface stays closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "MeshTopology.h"
#include "modelgen/MeshDecimator.h"
#include "modelgen/SurfaceNets.h"

using namespace modelgen;

namespace {

TriangleMesh FineEllipsoid() {
  SdfField field;
  const glm::vec3 radii(0.2f, 0.1f, 0.12f);
  // Zero on the surface and scaled by the smallest radius, so it is a true distance along y: at y
  // = 0.11 it gives (1.1 - 1) * 0.1 = 0.01.
  field.Add([=](const glm::vec3& p) { return (glm::length(p / radii) - 1.0f) * 0.1f; },
            Bounds::Around(glm::vec3(0.0f), radii));
  return SurfaceNets::Mesh(field, field.Extent().Inflated(0.02f), 0.006f);
}

float EllipsoidError(const glm::vec3& p) {
  return std::abs(glm::length(p / glm::vec3(0.2f, 0.1f, 0.12f)) - 1.0f) * 0.1f;
}

}  // namespace

TEST(MeshDecimator, ThinsToTheTargetKeepingAClosedSurfaceNearTheOriginal) {
  TriangleMesh mesh = FineEllipsoid();
  const size_t before = mesh.TriangleCount();
  ASSERT_GT(before, 8000u);
  MeshDecimator::Decimate(mesh, {before / 5, 0.01f, nullptr});
  EXPECT_LE(mesh.TriangleCount(), before / 5);
  // The lower bound catches a decimator that runs well past its target.
  EXPECT_GT(mesh.TriangleCount(), before / 6);
  EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
  EXPECT_EQ(MeshTopology::BadEdges(mesh), 0u);
  for (const glm::vec3& p : mesh.positions) {
    ASSERT_LT(EllipsoidError(p), 0.001f);
  }
}

TEST(MeshDecimator, StopsWhereCollapsingWouldMoveTheSurfaceTooFar) {
  TriangleMesh coarse = FineEllipsoid();
  TriangleMesh fine = coarse;
  // A target of 0 can't be met, so only the error limit stops the collapsing.
  MeshDecimator::Decimate(coarse, {0, 0.002f, nullptr});
  MeshDecimator::Decimate(fine, {0, 0.0002f, nullptr});
  EXPECT_LT(coarse.TriangleCount(), fine.TriangleCount());
  EXPECT_GT(fine.TriangleCount(), 300u);
  EXPECT_EQ(MeshTopology::BadEdges(fine), 0u);
}

TEST(MeshDecimator, LeavesKeptVerticesWhereTheyAre) {
  TriangleMesh mesh = FineEllipsoid();
  auto keep = [](const glm::vec3& p) { return p.x > 0.1f; };
  std::vector<glm::vec3> kept;
  for (const glm::vec3& p : mesh.positions) {
    if (keep(p)) {
      kept.push_back(p);
    }
  }
  ASSERT_FALSE(kept.empty());
  MeshDecimator::Decimate(mesh, {100, 0.01f, keep});
  for (const glm::vec3& p : kept) {
    // Searches by exact position, since decimation may renumber the vertices.
    EXPECT_NE(std::find(mesh.positions.begin(), mesh.positions.end(), p), mesh.positions.end());
  }
  EXPECT_EQ(MeshTopology::BadEdges(mesh), 0u);
}
