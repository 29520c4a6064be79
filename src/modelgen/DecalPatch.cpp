/*
 * Holds a grid of points for each face state and lays it on the skin as a mesh with morph targets.
 * At and SetAll fill the grid, and Place projects every state and joins the points into triangles
 * that all states share.
 */
#include "modelgen/DecalPatch.h"

#include <glm/geometric.hpp>

namespace modelgen {

DecalPatch::DecalPatch(Paint paint, int columns, int rows, int states)
    : paint(paint),
      columns(columns),
      rows(rows),
      points(static_cast<size_t>(states),
             std::vector<DecalPoint>(static_cast<size_t>(columns) * rows)) {}

DecalPoint& DecalPatch::At(int state, int column, int row) {
  // Rows are stored one after another: with 14 columns, column 3 of row 2 is element 31. Indices
  // are not checked.
  return points[static_cast<size_t>(state)][static_cast<size_t>(row) * columns + column];
}

void DecalPatch::SetAll(int column, int row, const DecalPoint& point) {
  for (size_t s = 0; s < points.size(); ++s) {
    At(static_cast<int>(s), column, row) = point;
  }
}

// Needs a valid projector for every state, in the same order as the states, and at least one
// state.
MeshPrimitive DecalPatch::Place(const std::vector<const SurfaceProjector*>& skins) const {
  const size_t count = static_cast<size_t>(columns) * rows;
  std::vector<std::vector<glm::vec3>> placed(points.size());
  std::vector<glm::vec3> shapeNormals(count);
  for (size_t s = 0; s < points.size(); ++s) {
    placed[s].resize(count);
    for (size_t i = 0; i < count; ++i) {
      const DecalPoint& point = points[s][i];
      const SurfaceProjector::Hit hit = skins[s]->Project(point.xy);
      placed[s][i] = hit.position + hit.normal * point.height;
      // The mesh has a single set of normals, taken from shapeState alone.
      if (static_cast<int>(s) == shapeState) {
        shapeNormals[i] = hit.normal;
      }
    }
  }
  MeshPrimitive primitive;
  primitive.material = Palette::Index(paint);
  primitive.mesh.positions = placed[0];
  primitive.mesh.normals = shapeNormals;
  // State 0 is the base mesh; every later state becomes a target holding its offset from that
  // base, so target k belongs to state k + 1.
  for (size_t s = 1; s < points.size(); ++s) {
    std::vector<glm::vec3> deltas(count);
    for (size_t i = 0; i < count; ++i) {
      deltas[i] = placed[s][i] - placed[0][i];
    }
    primitive.targets.push_back(std::move(deltas));
  }
  const std::vector<glm::vec3>& shape = placed[static_cast<size_t>(shapeState)];
  auto index = [this](int c, int r) { return static_cast<uint32_t>(r * columns + c); };
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 facing = glm::cross(shape[b] - shape[a], shape[c] - shape[a]);
    const glm::vec3 outward = shapeNormals[a] + shapeNormals[b] + shapeNormals[c];
    // Counter-clockwise seen from outside the skin.
    if (glm::dot(facing, outward) < 0.0f) {
      // Deciding this per triangle lets left and mirrored right patches use the same grid order.
      std::swap(b, c);
    }
    primitive.mesh.indices.insert(primitive.mesh.indices.end(), {a, b, c});
  };
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < columns; ++c) {
      add(index(c, r), index(c + 1, r), index(c + 1, r + 1));
      add(index(c, r), index(c + 1, r + 1), index(c, r + 1));
    }
  }
  return primitive;
}

}  // namespace modelgen
