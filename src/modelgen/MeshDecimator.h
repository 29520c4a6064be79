#pragma once

#include <cstddef>
#include <functional>

#include <glm/vec3.hpp>

#include "modelgen/TriangleMesh.h"

namespace modelgen {

// Thins a closed mesh by collapsing edges where that moves the surface least (each vertex keeps
// the planes of the triangles it has absorbed and a collapse costs the squared distances to
// them). Broad smooth areas end with large triangles, curved ones keep their small ones; no
// collapse is made that folds a triangle over, leaves a sliver or breaks the surface's
// topology. Normals are left for the caller to recompute.
class MeshDecimator {
 public:
  struct Options {
    // Stop once the mesh has this many triangles or fewer...
    size_t targetTriangles = 0;
    // ...or once the cheapest collapse would move the surface by more than this (metres).
    float maxError = 0.0005f;
    // Vertices that must stay as they are (where a feature is laid on the surface).
    std::function<bool(const glm::vec3&)> keep;
  };

  static void Decimate(TriangleMesh& mesh, const Options& options);
};

}  // namespace modelgen
