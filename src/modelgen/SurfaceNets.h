#pragma once

#include "modelgen/Bounds.h"
#include "modelgen/SdfField.h"
#include "modelgen/TriangleMesh.h"

namespace modelgen {

// Meshes a field's zero level on a grid of cubes: one vertex per cube the surface crosses, moved
// onto the surface along the gradient, and a quad across every grid edge with a sign change.
// The result is closed and welded; normals are the field's gradient.
class SurfaceNets {
 public:
  // `box` must hold the whole solid with a cell to spare on every side.
  static TriangleMesh Mesh(const SdfField& field, const Bounds& box, float cell);
};

}  // namespace modelgen
