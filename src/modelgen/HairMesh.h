#pragma once

#include "modelgen/ModelMesh.h"

namespace modelgen {

// The "Hair" mesh: the bob and fringe, moving with the head alone.
class HairMesh {
 public:
  static ModelMesh Build();
};

}  // namespace modelgen
