/*
 * Turns a field's zero surface into triangles by way of a regular grid of samples. A first pass
 * puts one vertex in each cube whose corners lie on both sides of the surface and notes its index
 * by cube. A second pass finds the grid edges that cross the surface and joins the vertices of the
 * four cubes around each into a quad. Both passes count a value below zero as inside and zero
 * itself as outside; they must agree, or quads would ask for vertices that were not made.
 */
#include "modelgen/SurfaceNets.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

namespace modelgen {

namespace {

// Samples the field once per grid point, so that the corners shared by neighbouring cubes are not
// evaluated again. It keeps a reference to the field, which must outlive it.
class Grid {
 public:
  Grid(const SdfField& field, const Bounds& box, float cell) : field(field), cell(cell) {
    origin = box.lo;
    for (int a = 0; a < 3; ++a) {
      // Counts points, not cubes, hence the extra one. A side of 1.0 with cell 0.3 rounds up to 4
      // cubes and so 5 points, reaching 1.2: the grid may overshoot the box but covers it.
      size[a] = static_cast<int>(std::ceil((box.hi[a] - box.lo[a]) / cell)) + 1;
    }
    values.resize(static_cast<size_t>(size[0]) * size[1] * size[2]);
    for (int k = 0; k < size[2]; ++k) {
      for (int j = 0; j < size[1]; ++j) {
        for (int i = 0; i < size[0]; ++i) {
          values[Index(i, j, k)] = field.Evaluate(Point(i, j, k));
        }
      }
    }
  }

  size_t Index(int i, int j, int k) const {
    return static_cast<size_t>(i) +
           static_cast<size_t>(size[0]) * (j + static_cast<size_t>(size[1]) * k);
  }
  glm::vec3 Point(int i, int j, int k) const {
    return origin +
           glm::vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * cell;
  }
  float Value(int i, int j, int k) const { return values[Index(i, j, k)]; }

  const SdfField& field;
  float cell;
  glm::vec3 origin{0.0f};
  std::array<int, 3> size{};
  std::vector<float> values;
};

// Corner numbers hold the offsets as bits, x lowest: corner 5 is x and z. The edge table refers to
// these numbers, so the order of the two must change together.
constexpr std::array<std::array<int, 3>, 8> kCorners = {
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}};
// The cube's edges as pairs of corners.
constexpr std::array<std::array<int, 2>, 12> kEdges = {{{0, 1},
                                                        {2, 3},
                                                        {4, 5},
                                                        {6, 7},
                                                        {0, 2},
                                                        {1, 3},
                                                        {4, 6},
                                                        {5, 7},
                                                        {0, 4},
                                                        {1, 5},
                                                        {2, 6},
                                                        {3, 7}}};

// The mean of the cube's edge crossings, then steps along the gradient onto the surface (kept
// near the cube, so a thin part cannot pull vertices across each other).
glm::vec3 CellVertex(const Grid& grid, int i, int j, int k) {
  std::array<float, 8> v{};
  std::array<glm::vec3, 8> p{};
  for (int c = 0; c < 8; ++c) {
    p[c] = grid.Point(i + kCorners[c][0], j + kCorners[c][1], k + kCorners[c][2]);
    v[c] = grid.Value(i + kCorners[c][0], j + kCorners[c][1], k + kCorners[c][2]);
  }
  glm::vec3 sum(0.0f);
  int crossings = 0;
  for (const auto& edge : kEdges) {
    const float a = v[edge[0]];
    const float b = v[edge[1]];
    if ((a < 0.0f) != (b < 0.0f)) {
      // Linear interpolation to zero: values -0.01 and 0.03 give t = 0.25, a quarter of the way
      // along. The ends differ in sign, so the divisor cannot be zero.
      const float t = a / (a - b);
      sum += p[edge[0]] + (p[edge[1]] - p[edge[0]]) * t;
      ++crossings;
    }
  }
  // The caller passes only cubes with corners on both sides, so at least one edge crosses and the
  // count is not zero.
  const glm::vec3 start = sum / static_cast<float>(crossings);
  glm::vec3 q = start;
  for (int step = 0; step < 3; ++step) {
    const glm::vec3 g = grid.field.Gradient(q, grid.cell * 0.25f);
    const float g2 = glm::dot(g, g);
    if (g2 < 1e-12f) {
      break;
    }
    q -= g * (grid.field.Evaluate(q) / g2);
  }
  const glm::vec3 moved = q - start;
  const float limit = grid.cell;
  const float distance = glm::length(moved);
  return distance > limit ? start + moved * (limit / distance) : q;
}

void AddQuad(TriangleMesh& mesh, std::array<int32_t, 4> quad, bool flip) {
  for (int32_t corner : quad) {
    if (corner < 0) {
      // A cube at the grid's border: the box was too small for the solid.
      return;
    }
  }
  // Swapping two opposite corners reverses the winding and keeps the quad's outline.
  if (flip) {
    std::swap(quad[1], quad[3]);
  }
  const auto& pos = mesh.positions;
  // Splits along the shorter diagonal, which avoids long thin triangles; both orders keep the
  // quad's winding.
  const float d02 = glm::distance(pos[quad[0]], pos[quad[2]]);
  const float d13 = glm::distance(pos[quad[1]], pos[quad[3]]);
  const std::array<int, 6> order =
      d02 <= d13 ? std::array<int, 6>{0, 1, 2, 0, 2, 3} : std::array<int, 6>{0, 1, 3, 1, 2, 3};
  for (int corner : order) {
    mesh.indices.push_back(static_cast<uint32_t>(quad[corner]));
  }
}

}  // namespace

TriangleMesh SurfaceNets::Mesh(const SdfField& field, const Bounds& box, float cell) {
  const Grid grid(field, box, cell);
  const int nx = grid.size[0];
  const int ny = grid.size[1];
  const int nz = grid.size[2];
  TriangleMesh mesh;
  // Indexed like the grid points, by each cube's lowest corner; -1 marks a cube without a vertex.
  std::vector<int32_t> cellVertex(static_cast<size_t>(nx) * ny * nz, -1);
  for (int k = 0; k + 1 < nz; ++k) {
    for (int j = 0; j + 1 < ny; ++j) {
      for (int i = 0; i + 1 < nx; ++i) {
        int inside = 0;
        for (const auto& c : kCorners) {
          inside += grid.Value(i + c[0], j + c[1], k + c[2]) < 0.0f ? 1 : 0;
        }
        if (inside == 0 || inside == 8) {
          continue;
        }
        const glm::vec3 p = CellVertex(grid, i, j, k);
        cellVertex[grid.Index(i, j, k)] = static_cast<int32_t>(mesh.positions.size());
        mesh.positions.push_back(p);
        mesh.normals.push_back(glm::normalize(field.Gradient(p, cell * 0.25f)));
      }
    }
  }
  // There is one cube fewer than points along each axis, so the last point on an axis starts no
  // cube and gives -1, which makes AddQuad drop the quad.
  auto at = [&](int i, int j, int k) {
    const bool inGrid = i >= 0 && j >= 0 && k >= 0 && i + 1 < nx && j + 1 < ny && k + 1 < nz;
    return inGrid ? cellVertex[grid.Index(i, j, k)] : -1;
  };
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const bool in = grid.Value(i, j, k) < 0.0f;
        // Each quad is listed so that it winds counter-clockwise seen from the edge's upper
        // end; it is flipped when the solid lies at that end.
        if (i + 1 < nx && j > 0 && k > 0 && in != (grid.Value(i + 1, j, k) < 0.0f)) {
          // The four cubes around an edge along x differ only in j and k. Both ends of the edge
          // are corners of each of them, so each cube inside the grid has its vertex by now.
          AddQuad(mesh, {at(i, j - 1, k - 1), at(i, j, k - 1), at(i, j, k), at(i, j - 1, k)}, !in);
        }
        if (j + 1 < ny && i > 0 && k > 0 && in != (grid.Value(i, j + 1, k) < 0.0f)) {
          AddQuad(mesh, {at(i - 1, j, k - 1), at(i - 1, j, k), at(i, j, k), at(i, j, k - 1)}, !in);
        }
        if (k + 1 < nz && i > 0 && j > 0 && in != (grid.Value(i, j, k + 1) < 0.0f)) {
          AddQuad(mesh, {at(i - 1, j - 1, k), at(i, j - 1, k), at(i, j, k), at(i - 1, j, k)}, !in);
        }
      }
    }
  }
  return mesh;
}

}  // namespace modelgen
