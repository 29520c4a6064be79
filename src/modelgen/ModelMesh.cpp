/*
 * Merges parts by material with a linear search, so primitives stay in the order their materials
 * first arrived.
 */
#include "modelgen/ModelMesh.h"

namespace modelgen {

void ModelMesh::Add(const MeshPrimitive& part) {
  for (MeshPrimitive& existing : primitives) {
    if (existing.material == part.material) {
      existing.Append(part);
      return;
    }
  }
  primitives.push_back(part);
}

}  // namespace modelgen
