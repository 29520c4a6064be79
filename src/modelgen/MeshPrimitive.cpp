/*
 * Joins two primitives while keeping weights and morph offsets parallel to the vertices, which
 * needs equal target counts; `material` is not compared.
 */
#include "modelgen/MeshPrimitive.h"

namespace modelgen {

void MeshPrimitive::Append(const MeshPrimitive& more) {
  mesh.Append(more.mesh);
  weights.insert(weights.end(), more.weights.begin(), more.weights.end());
  for (size_t t = 0; t < targets.size() && t < more.targets.size(); ++t) {
    targets[t].insert(targets[t].end(), more.targets[t].begin(), more.targets[t].end());
  }
}

}  // namespace modelgen
