/*
 * Assembles the figure's materials, skeleton, skinned meshes and clips, then fits the whole to its
 * final size. The body and clips are made from the unscaled skeleton, so Place has to run last and
 * change everything that holds a length.
 */
#include "modelgen/CompanionModel.h"

#include <algorithm>
#include <limits>

#include "modelgen/BodyMesh.h"
#include "modelgen/CompanionClips.h"
#include "modelgen/FaceMesh.h"
#include "modelgen/GlbWriter.h"
#include "modelgen/HairMesh.h"
#include "modelgen/Palette.h"
#include "modelgen/SkinBinder.h"

namespace modelgen {

namespace {

// Stands the model centred on the origin, exactly 2 * kHalfHeight tall (the modelled figure is
// within a few millimetres of that already).
void Place(Model& model) {
  // The limits start reversed so that the first vertex replaces both.
  float lowest = std::numeric_limits<float>::max();
  float highest = std::numeric_limits<float>::lowest();
  for (const ModelMesh& mesh : model.meshes) {
    for (const MeshPrimitive& primitive : mesh.primitives) {
      for (const glm::vec3& p : primitive.mesh.positions) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
      }
    }
  }
  const float scale = 2.0f * CompanionModel::kHalfHeight / (highest - lowest);
  // Puts the lowest point at -kHalfHeight. For a figure from 0 to 1.6 the scale is 1.0625 and the
  // offset -0.85, so the top lands at 0.85.
  const glm::vec3 offset(0.0f, -CompanionModel::kHalfHeight - lowest * scale, 0.0f);
  for (ModelMesh& mesh : model.meshes) {
    for (MeshPrimitive& primitive : mesh.primitives) {
      for (glm::vec3& p : primitive.mesh.positions) {
        p = p * scale + offset;
      }
      // Morph deltas are differences between points, so they take the scale but not the offset;
      // the hips offsets below are treated alike.
      for (auto& deltas : primitive.targets) {
        for (glm::vec3& d : deltas) {
          d *= scale;
        }
      }
    }
  }
  model.skeleton.Place(scale, offset);
  for (AnimationClip& clip : model.clips) {
    for (glm::vec3& d : clip.hipsOffsets) {
      d *= scale;
    }
  }
}

}  // namespace

Model CompanionModel::Build() {
  Model model;
  model.materials = Palette::Materials();
  model.skeleton = Skeleton::Companion();
  const SkinBinder binder(model.skeleton);
  model.meshes.push_back(BodyMesh::Build(binder));
  model.meshes.push_back(FaceMesh::Build());
  model.meshes.push_back(HairMesh::Build());
  model.clips = CompanionClips::All(model.skeleton);
  Place(model);
  return model;
}

std::vector<uint8_t> CompanionModel::Glb() {
  return GlbWriter::Write(Build());
}

}  // namespace modelgen
