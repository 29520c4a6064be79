#include "modelgen/MouthFeatures.h"

#include <algorithm>
#include <cmath>

#include "modelgen/FaceTargets.h"
#include "modelgen/FigureLayout.h"

namespace modelgen {

namespace {

using namespace layout;
constexpr int kColumns = 23;

// Across the mouth, s runs from -1 (the figure's right corner) to 1.
float X(float s) {
  return s * kMouthHalfWidth;
}
// The upper lip's edge: the corners turn up in a smile.
float Upper(float s) {
  return kMouthY + 0.0035f * s * s;
}
// How far the lower lip's edge is below it.
float Gap(float s, int state) {
  const float round = std::max(0.0f, 1.0f - s * s);
  return state == kMouthOpenState ? 0.024f * std::pow(round, 0.7f)
                                  : 0.0034f * std::pow(round, 0.8f);
}
float Lower(float s, int state) {
  return Upper(s) - Gap(s, state);
}

float Across(int c) {
  return -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(kColumns - 1);
}

DecalPatch Inside() {
  constexpr int kRows = 6;
  DecalPatch patch(Paint::MouthInterior, kColumns, kRows, kFaceStates);
  for (int c = 0; c < kColumns; ++c) {
    const float s = Across(c);
    for (int r = 0; r < kRows; ++r) {
      const float t = static_cast<float>(r) / static_cast<float>(kRows - 1);
      for (int state = 0; state < kFaceStates; ++state) {
        const float y = Upper(s) + (Lower(s, state) - Upper(s)) * t;
        patch.At(state, c, r) = {{X(s), y}, 0.0004f};
      }
    }
  }
  return patch;
}

// A lip: a band along an edge of the inside, overlapping it a little.
DecalPatch Lip(bool upper) {
  DecalPatch patch(Paint::Lips, kColumns, 3, kFaceStates);
  for (int c = 0; c < kColumns; ++c) {
    const float s = Across(c);
    const float body = std::sqrt(std::max(0.0f, 1.0f - s * s));
    const float outer = upper ? 0.0011f * body + 0.0003f : 0.0016f * body + 0.0003f;
    for (int r = 0; r < 3; ++r) {
      // Row 0 overlaps the inside; row 2 is the lip's outer edge.
      const float offset = r == 0 ? -0.0003f : (r == 1 ? 0.5f * outer : outer);
      for (int state = 0; state < kFaceStates; ++state) {
        const float edge = upper ? Upper(s) : Lower(s, state);
        const float y = upper ? edge + offset : edge - offset;
        patch.At(state, c, r) = {{X(s), y}, 0.0008f};
      }
    }
  }
  return patch;
}

// The tongue rests unseen along the lower lip and rises into the open mouth.
DecalPatch Tongue() {
  constexpr int kTongueColumns = 15;
  constexpr int kRows = 4;
  DecalPatch patch(Paint::Tongue, kTongueColumns, kRows, kFaceStates);
  patch.SetShapeState(kMouthOpenState);
  for (int c = 0; c < kTongueColumns; ++c) {
    const float u = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(kTongueColumns - 1);
    const float s = 0.62f * u;
    const float bump = std::sqrt(std::max(0.0f, 1.0f - u * u));
    for (int r = 0; r < kRows; ++r) {
      const float t = static_cast<float>(r) / static_cast<float>(kRows - 1);
      const float rest = Lower(s, kNeutralState) + 0.0003f;
      patch.SetAll(c, r, {{X(s), rest}, 0.0006f});
      const float open = Lower(s, kMouthOpenState) + 0.0003f;
      const float y = open + t * 0.42f * Gap(s, kMouthOpenState) * bump;
      patch.At(kMouthOpenState, c, r) = {{X(s), y}, 0.0006f};
    }
  }
  return patch;
}

}  // namespace

std::vector<DecalPatch> MouthFeatures::Patches() {
  std::vector<DecalPatch> patches;
  patches.push_back(Inside());
  patches.push_back(Lip(true));
  patches.push_back(Lip(false));
  patches.push_back(Tongue());
  return patches;
}

}  // namespace modelgen
