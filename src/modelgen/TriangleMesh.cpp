/*
 * Joins two meshes by copying the other's vertices to the end and shifting its indices by the
 * vertex count taken beforehand.
 */
#include "modelgen/TriangleMesh.h"

namespace modelgen {

void TriangleMesh::Append(const TriangleMesh& other) {
  const auto base = static_cast<uint32_t>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  for (uint32_t index : other.indices) {
    indices.push_back(base + index);
  }
}

}  // namespace modelgen
