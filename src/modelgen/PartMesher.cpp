/*
 * Builds a part's mesh in a fixed order: the field is sampled on a grid, the triangles are
 * thinned, the vertices are settled back on the surface, then weighted. Weights and the zeroed
 * targets come last because they depend on the final positions and the thinned vertex count.
 */
#include "modelgen/PartMesher.h"

#include <glm/geometric.hpp>

#include "modelgen/MeshDecimator.h"
#include "modelgen/SurfaceNets.h"

namespace modelgen {

namespace {

// Puts thinned vertices back on the surface and takes their normals from it.
void Settle(const SdfField& field, TriangleMesh& mesh, float cell) {
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    glm::vec3 p = mesh.positions[i];
    for (int step = 0; step < 2; ++step) {
      const glm::vec3 g = field.Gradient(p, cell * 0.25f);
      const float g2 = glm::dot(g, g);
      if (g2 > 1e-12f) {
        // A Newton step towards value zero: a value of 0.002 where the gradient has length 2 moves
        // the point 0.001 against the gradient.
        p -= g * (field.Evaluate(p) / g2);
      }
    }
    // A vertex that would travel a whole cell or more stays where thinning left it, but still gets
    // a fresh normal there.
    if (glm::distance(p, mesh.positions[i]) < cell) {
      mesh.positions[i] = p;
    }
    mesh.normals[i] = glm::normalize(field.Gradient(mesh.positions[i], cell * 0.25f));
  }
}

}  // namespace

MeshPrimitive PartMesher::Mesh(const SdfField& field, const Meshing& meshing, Paint paint,
                               const Weigh& weigh, size_t targets) {
  MeshPrimitive primitive;
  primitive.material = Palette::Index(paint);
  const float cell = meshing.cell;
  primitive.mesh = SurfaceNets::Mesh(field, field.Extent().Inflated(2.0f * cell), cell);
  MeshDecimator::Decimate(primitive.mesh, {meshing.triangles, meshing.maxError, meshing.keep});
  Settle(field, primitive.mesh, cell);
  for (const glm::vec3& p : primitive.mesh.positions) {
    primitive.weights.push_back(weigh(p));
  }
  primitive.targets.assign(targets,
                           std::vector<glm::vec3>(primitive.mesh.VertexCount(), glm::vec3(0.0f)));
  return primitive;
}

}  // namespace modelgen
