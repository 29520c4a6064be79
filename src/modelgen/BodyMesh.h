#pragma once

#include "modelgen/ModelMesh.h"
#include "modelgen/SkinBinder.h"

namespace modelgen {

// The "Body" mesh: dress and collar, arms, legs, socks and shoes, skinned.
class BodyMesh {
 public:
  static ModelMesh Build(const SkinBinder& binder);
  // The dress follows the torso, but a sleeve goes with its arm and the top of a shoulder with
  // its clavicle; the shares fade over a few centimetres so the cloth stretches, never tears.
  static VertexWeights DressWeights(const SkinBinder& binder, const glm::vec3& p);
};

}  // namespace modelgen
