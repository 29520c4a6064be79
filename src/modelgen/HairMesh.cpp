/*
 * Meshes the hair field into a single primitive, with each vertex bound to the head joint, so the
 * hair never bends.
 */
#include "modelgen/HairMesh.h"

#include "modelgen/HeadShape.h"
#include "modelgen/PartMesher.h"

namespace modelgen {

ModelMesh HairMesh::Build() {
  ModelMesh hair;
  hair.name = "Hair";
  hair.Add(PartMesher::Mesh(HeadShape::Hair(), {0.008f, 3700}, Paint::Hair,
                            [](const glm::vec3&) { return VertexWeights::Rigid(Joint::Head); }));
  return hair;
}

}  // namespace modelgen
