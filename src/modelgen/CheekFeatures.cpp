/*
 * Lays out the blush as rings of points round a centre, the same in every face state.
 */
#include "modelgen/CheekFeatures.h"

#include <cmath>
#include <numbers>

#include "modelgen/FaceTargets.h"
#include "modelgen/FigureLayout.h"

namespace modelgen {

DecalPatch CheekFeatures::Patch(float side) {
  using namespace layout;
  constexpr int kSpokes = 20;
  constexpr int kRings = 2;
  DecalPatch patch(Paint::Blush, kSpokes + 1, kRings + 1, kFaceStates);
  for (int r = 0; r <= kRings; ++r) {
    const float along = static_cast<float>(r) / static_cast<float>(kRings);
    // The last column repeats the first one's angle to close the oval. In row 0 all columns fall
    // on the centre, so half the triangles touching it have no area.
    for (int c = 0; c <= kSpokes; ++c) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(c) / kSpokes;
      const glm::vec2 at(side * kCheekX + 0.024f * along * std::cos(angle),
                         kCheekY + 0.012f * along * std::sin(angle));
      patch.SetAll(c, r, {at, 0.0004f});
    }
  }
  return patch;
}

}  // namespace modelgen
