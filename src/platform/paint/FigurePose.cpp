/*
 * Turns animator and mesh state into a figure's look. The body pose comes from a hash of the
 * state's name, so states need no pose table, and a transition mixes two such poses. Eyes and
 * mouth come from the mesh alone.
 */
#include "platform/paint/FigurePose.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedMesh.h"

namespace platform {

namespace {

uint32_t NameHash(std::string_view name) {
  // FNV-1a: plain fixed arithmetic, so a name gives the same pose in every run, which std::hash
  // does not promise.
  uint32_t h = 2166136261u;
  for (char c : name) {
    h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  return h;
}

// A share 0..1 taken from some bits of a hash.
float Share(uint32_t hash, int shift) {
  return static_cast<float>((hash >> shift) & 0xFF) / 255.0f;
}

float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}

bool NameHas(std::string_view name, std::string_view part) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(part) != std::string::npos;
}

}  // namespace

FigureLook FigurePose::OfState(std::string_view stateName) {
  FigureLook look;
  if (stateName.empty()) {
    return look;
  }
  const uint32_t h = NameHash(stateName);
  // Each value uses its own byte of the hash. Tilt spans -6..6 degrees, the arms 10..130 and the
  // bounce 0..0.25; a byte of 255 gives a tilt of (1 - 0.5) * 12 = 6.
  look.tilt = (Share(h, 0) - 0.5f) * 12.0f;
  look.armLeft = 10.0f + Share(h, 8) * 120.0f;
  look.armRight = 10.0f + Share(h, 16) * 120.0f;
  look.bounce = Share(h, 24) * 0.25f;
  return look;
}

FigureLook FigurePose::Of(const Animator* animator, const SkinnedMesh* mesh) {
  FigureLook look;
  if (animator != nullptr && animator->LayerCount() > 0) {
    look = OfState(animator->GetCurrentStateName(0));
    if (animator->IsInTransition(0)) {
      const FigureLook next = OfState(animator->GetNextStateName(0));
      const float t = animator->TransitionProgress(0);
      // With t = 0.25, a tilt going from -4 to 4 is -4 + 8 * 0.25 = -2.
      look.tilt = Mix(look.tilt, next.tilt, t);
      look.armLeft = Mix(look.armLeft, next.armLeft, t);
      look.armRight = Mix(look.armRight, next.armRight, t);
      look.bounce = Mix(look.bounce, next.bounce, t);
    }
  }
  if (mesh != nullptr) {
    for (int i = 0; i < mesh->BlendShapeCount(); ++i) {
      // Weights run 0..100.
      const float weight = std::clamp(mesh->GetBlendShapeWeight(i) / 100.0f, 0.0f, 1.0f);
      const std::string& name = mesh->GetBlendShapeName(i);
      // Case is ignored because NameHas lowers the name, so `part` must be lower case. If several
      // shapes match, the last one wins.
      if (NameHas(name, "eye")) {
        look.eyesClosed = weight;
      } else if (NameHas(name, "mouth")) {
        look.mouthOpen = weight;
      }
    }
  }
  return look;
}

}  // namespace platform
