#pragma once

#include <glm/vec3.hpp>

#include "modelgen/ModelMesh.h"
#include "modelgen/VertexWeights.h"

namespace modelgen {

// The "Face" mesh: the head's skin down the neck, and the features laid on it (eyes, brows,
// blush, mouth), every primitive with the face's two morph targets.
class FaceMesh {
 public:
  static ModelMesh Build();
  // The head's skin follows Head alone; down the neck it passes to Neck and then Chest.
  static VertexWeights SkinWeights(const glm::vec3& p);
};

}  // namespace modelgen
