#pragma once

#include <cstddef>
#include <functional>

#include <glm/vec3.hpp>

#include "modelgen/MeshPrimitive.h"
#include "modelgen/Palette.h"
#include "modelgen/SdfField.h"
#include "modelgen/VertexWeights.h"

namespace modelgen {

// Turns one part of the figure, a field, into a skinned primitive: meshed on a grid, thinned to
// its share of the triangles, its vertices settled back on the surface with the field's
// normals, each weighted by `weigh`.
class PartMesher {
 public:
  using Weigh = std::function<VertexWeights(const glm::vec3&)>;

  struct Meshing {
    float cell;
    size_t triangles;
    // Thinning stops short of the triangle count rather than move the surface further.
    float maxError = 0.004f;
    // Vertices thinning must leave alone.
    std::function<bool(const glm::vec3&)> keep = nullptr;
  };

  // With `targets` morph targets, all zero.
  static MeshPrimitive Mesh(const SdfField& field, const Meshing& meshing, Paint paint,
                            const Weigh& weigh, size_t targets = 0);
};

}  // namespace modelgen
