#pragma once

#include <string>
#include <vector>

#include "modelgen/MeshPrimitive.h"

namespace modelgen {

// A mesh of the model: its primitives share its morph targets, named in order.
struct ModelMesh {
  std::string name;
  std::vector<MeshPrimitive> primitives;
  std::vector<std::string> targetNames;

  // Adds the part to the primitive of its material, or as a new primitive: one per material.
  void Add(const MeshPrimitive& part);
};

}  // namespace modelgen
