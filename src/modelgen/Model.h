#pragma once

#include <vector>

#include "modelgen/AnimationClip.h"
#include "modelgen/Material.h"
#include "modelgen/ModelMesh.h"
#include "modelgen/Skeleton.h"

namespace modelgen {

// Everything the model file holds, before it is written out.
struct Model {
  std::vector<Material> materials;
  std::vector<ModelMesh> meshes;
  Skeleton skeleton;
  std::vector<AnimationClip> clips;
};

}  // namespace modelgen
