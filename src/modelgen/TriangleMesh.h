#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace modelgen {

// An indexed triangle list with a normal per vertex; triangles wind counter-clockwise seen from
// outside.
struct TriangleMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<uint32_t> indices;

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Appends `other`'s vertices and triangles after this mesh's.
  void Append(const TriangleMesh& other);
};

}  // namespace modelgen
