#include "modelgen/FaceMesh.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "modelgen/BrowFeatures.h"
#include "modelgen/CheekFeatures.h"
#include "modelgen/EyeFeatures.h"
#include "modelgen/FaceTargets.h"
#include "modelgen/FigureLayout.h"
#include "modelgen/HeadShape.h"
#include "modelgen/JawMotion.h"
#include "modelgen/MouthFeatures.h"
#include "modelgen/PartMesher.h"
#include "modelgen/SdfPrimitives.h"

namespace modelgen {

VertexWeights FaceMesh::SkinWeights(const glm::vec3& p) {
  // The neck is behind the chin: its front is at about z = 0.035.
  const float neck = 1.0f - Ramp(0.03f, 0.06f, p.z);
  const float head =
      1.0f - neck * (1.0f - Ramp(layout::kJawY - 0.04f, layout::kJawY + 0.035f, p.y));
  const float rest = 1.0f - head;
  const float chest = rest * (1.0f - Ramp(1.12f, 1.19f, p.y));
  const std::pair<Joint, float> shares[] = {
      {Joint::Head, head}, {Joint::Neck, rest - chest}, {Joint::Chest, chest}};
  return VertexWeights::FromShares(shares);
}

ModelMesh FaceMesh::Build() {
  ModelMesh face;
  face.name = "Face";
  for (std::string_view name : kFaceTargetNames) {
    face.targetNames.emplace_back(name);
  }
  // Where the mouth opens the skin keeps every vertex, so it can follow the jaw smoothly.
  const PartMesher::Meshing meshing{0.006f, 4000, 0.0008f, [](const glm::vec3& p) {
                                      return std::abs(p.x) < 0.07f &&
                                             p.y > layout::kChinY - 0.01f &&
                                             p.y < layout::kMouthY + 0.008f && p.z > 0.05f;
                                    }};
  MeshPrimitive skin = PartMesher::Mesh(HeadShape::VisibleSkin(), meshing, Paint::Skin, SkinWeights,
                                        face.targetNames.size());
  for (size_t i = 0; i < skin.mesh.VertexCount(); ++i) {
    skin.targets[kMouthOpenState - 1][i] = JawMotion::Offset(skin.mesh.positions[i]);
  }
  face.Add(skin);

  // Features lie on the whole skin (the visible one is the same where they are), as it is in
  // each state of the face.
  const SdfField fullSkin = HeadShape::Skin();
  const SurfaceProjector neutral([&fullSkin](const glm::vec3& p) { return fullSkin.Evaluate(p); });
  const SurfaceProjector open(
      [&fullSkin](const glm::vec3& q) { return JawMotion::OpenSkin(fullSkin, q); }, 2.0f);
  const std::vector<const SurfaceProjector*> states = {&neutral, &open, &neutral};
  std::vector<DecalPatch> patches = MouthFeatures::Patches();
  for (float side : {1.0f, -1.0f}) {
    for (DecalPatch& patch : EyeFeatures::Patches(side)) {
      patches.push_back(std::move(patch));
    }
    patches.push_back(BrowFeatures::Patch(side));
    patches.push_back(CheekFeatures::Patch(side));
  }
  for (const DecalPatch& patch : patches) {
    MeshPrimitive placed = patch.Place(states);
    placed.weights.assign(placed.mesh.VertexCount(), VertexWeights::Rigid(Joint::Head));
    face.Add(placed);
  }
  return face;
}

}  // namespace modelgen
