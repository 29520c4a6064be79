/*
 * Lays out each brow as a strip of three rows, the same in every face state, so the brows don't
 * move with expressions.
 */
#include "modelgen/BrowFeatures.h"

#include <cmath>
#include <numbers>

#include "modelgen/FaceTargets.h"
#include "modelgen/FigureLayout.h"

namespace modelgen {

DecalPatch BrowFeatures::Patch(float side) {
  using namespace layout;
  constexpr float kPi = std::numbers::pi_v<float>;
  constexpr int kColumns = 14;
  DecalPatch patch(Paint::Brow, kColumns, 3, kFaceStates);
  for (int c = 0; c < kColumns; ++c) {
    const float s = static_cast<float>(c) / static_cast<float>(kColumns - 1);
    const float x = 0.046f + 0.05f * s;
    const float y = kBrowY + 0.0055f * std::sin(kPi * (0.15f + 0.8f * s)) - 0.002f * s;
    // The sine's argument stays between 0.06 and 0.94 of pi, so the root never sees a negative
    // number and the ends taper without closing.
    const float half =
        0.5f * (0.0044f - 0.0026f * s) * std::sqrt(std::sin(kPi * (0.06f + 0.88f * s)));
    for (int r = 0; r < 3; ++r) {
      patch.SetAll(c, r, {{side * x, y + static_cast<float>(r - 1) * half}, 0.0007f});
    }
  }
  return patch;
}

}  // namespace modelgen
