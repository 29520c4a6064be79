#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "modelgen/TriangleMesh.h"
#include "modelgen/VertexWeights.h"

namespace modelgen {

// One material's triangles of a mesh, skinned, with a position offset per vertex for each of
// the mesh's morph targets (all zero where the target leaves it alone).
struct MeshPrimitive {
  int material = 0;
  TriangleMesh mesh;
  std::vector<VertexWeights> weights;
  std::vector<std::vector<glm::vec3>> targets;

  // Appends `more` (with as many targets) after this primitive's vertices and triangles.
  void Append(const MeshPrimitive& more);
};

}  // namespace modelgen
