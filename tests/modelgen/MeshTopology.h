#pragma once

#include <cstddef>

#include "modelgen/TriangleMesh.h"

// Whether a mesh is a closed surface wound one way: every edge is shared by exactly two
// triangles that run along it in opposite directions.
class MeshTopology {
 public:
  // The edges that break the rule (0 for a closed, consistently wound surface).
  static size_t BadEdges(const modelgen::TriangleMesh& mesh);
};
