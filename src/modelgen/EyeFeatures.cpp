#include "modelgen/EyeFeatures.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "modelgen/FaceTargets.h"
#include "modelgen/FigureLayout.h"

namespace modelgen {

namespace {

using namespace layout;
constexpr float kPi = std::numbers::pi_v<float>;

// The eye in its own frame, centred, as if it were the left one; the right is its mirror.
constexpr float kA = kEyeHalfWidth;
constexpr float kTopB = kEyeHalfHeight;
constexpr float kBottomB = kEyeHalfHeight * 0.93f;

float HalfHeight(float dy) {
  return dy >= 0.0f ? kTopB : kBottomB;
}

// The eye's outline at angle `angle` (0: outer corner, pi/2: top).
glm::vec2 Outline(float angle) {
  const float s = std::sin(angle);
  return {kA * std::cos(angle), HalfHeight(s) * s};
}

glm::vec2 OutlineNormal(float angle) {
  const float s = std::sin(angle);
  return glm::normalize(glm::vec2(std::cos(angle) / kA, s / HalfHeight(s)));
}

// The lower edge of the white under `dx`: where a closing eye folds to.
float LowerEdge(float dx) {
  const float u = std::clamp(dx / kA, -1.0f, 1.0f);
  return -kBottomB * std::sqrt(1.0f - u * u);
}

// Where a point of the eye (in its own frame) is once closed: squashed down towards a gentle
// curve along the lower edge (gentler than the edge itself, which turns steep at the corners),
// under the closed lid; a squash keeps every triangle facing out on the way.
glm::vec2 Folded(const glm::vec2& d) {
  const float u = std::clamp(d.x / kA, -1.0f, 1.0f);
  const float fold = -kBottomB * (1.0f - 0.85f * u * u);
  return {d.x, fold + 0.2f * (d.y - fold)};
}

// Closed, each layer of the eye lies this far off the skin (plus its own lift): above the skin
// all the way, the layers in their order.
constexpr float kClosedHeight = 0.00005f;

// How far the white bulges off the skin: a shallow dome, its rim just under the skin.
float WhiteHeight(const glm::vec2& d) {
  const float u = d.x / kA;
  const float v = d.y / HalfHeight(d.y);
  const float r2 = std::min(u * u + v * v, 1.0f);
  return -0.0003f + 0.0009f * std::sqrt(1.0f - r2);
}

class EyeFrame {
 public:
  explicit EyeFrame(float side) : side(side), centre(side * kEyeX, kEyeY) {}
  // A point of the eye's own frame in the front view.
  glm::vec2 Place(const glm::vec2& d) const { return centre + glm::vec2(side * d.x, d.y); }
  // A point that lies the same way for both eyes (the light is on one side of the face).
  glm::vec2 Unmirrored(const glm::vec2& d) const { return centre + d; }
  float side;
  glm::vec2 centre;
};

// A disc of rings and spokes on the eye: an ellipse of half sizes `radii` at `offset` from the
// eye's centre, `lift` above the white; it folds to the white's lower edge when the eye closes.
DecalPatch Disc(Paint paint, const EyeFrame& eye, const glm::vec2& offset, const glm::vec2& radii,
                float lift, bool mirrored, int spokes, int rings) {
  DecalPatch patch(paint, spokes + 1, rings + 1, kFaceStates);
  for (int r = 0; r <= rings; ++r) {
    const float along = static_cast<float>(r) / static_cast<float>(rings);
    for (int c = 0; c <= spokes; ++c) {
      const float angle = 2.0f * kPi * static_cast<float>(c) / static_cast<float>(spokes);
      const glm::vec2 local = offset + glm::vec2(std::cos(angle), std::sin(angle)) * radii * along;
      // The position in the eye's own frame, the same for both eyes unless mirrored.
      const glm::vec2 world = mirrored ? eye.Place(local) : eye.Unmirrored(local);
      const glm::vec2 own((world.x - eye.centre.x) * eye.side, world.y - eye.centre.y);
      const float height = WhiteHeight(own) + lift;
      patch.SetAll(c, r, {world, height});
      patch.At(kCloseEyeState, c, r) = {eye.Place(Folded(own)), kClosedHeight + lift};
    }
  }
  return patch;
}

// The white, out to the outline; closing folds every point straight down to the lower edge.
DecalPatch White(const EyeFrame& eye) {
  constexpr int kSpokes = 28;
  constexpr int kRings = 6;
  DecalPatch patch(Paint::EyeWhite, kSpokes + 1, kRings + 1, kFaceStates);
  for (int r = 0; r <= kRings; ++r) {
    const float along = static_cast<float>(r) / static_cast<float>(kRings);
    for (int c = 0; c <= kSpokes; ++c) {
      const float angle = 2.0f * kPi * static_cast<float>(c) / static_cast<float>(kSpokes);
      const glm::vec2 own = Outline(angle) * along;
      const float height = WhiteHeight(own);
      patch.SetAll(c, r, {eye.Place(own), height});
      patch.At(kCloseEyeState, c, r) = {eye.Place(Folded(own)), kClosedHeight};
    }
  }
  return patch;
}

// The lash line and the lid share their columns: `s` runs from the inner corner (0) over the
// top of the eye to the outer corner (1).
constexpr int kLashColumns = 22;

float LashParameter(int column) {
  return static_cast<float>(column) / static_cast<float>(kLashColumns - 1);
}
glm::vec2 TopEdge(float s) {
  return Outline(kPi * (1.0f - s));
}
// Where the lash line's middle lies once the eye is closed: just under the lower edge.
float ClosedLashY(float s) {
  return LowerEdge(TopEdge(s).x) * 1.03f - 0.0012f;
}
// The lash line is thicker towards the outer corner, and thins out at both ends.
float LashTaper(float s) {
  return std::sqrt(std::sin(kPi * (0.04f + 0.92f * s)));
}

// The line along the top of the eye, corner to corner, thickening to a flick past the outer
// corner; closed, it lies along the bottom of the lid. Its columns run the same way across the
// eye open and closed, so it never twists while the eye blinks.
DecalPatch Lash(const EyeFrame& eye) {
  DecalPatch patch(Paint::Lash, kLashColumns, 3, kFaceStates);
  for (int c = 0; c < kLashColumns; ++c) {
    const float s = LashParameter(c);
    const float taper = LashTaper(s);
    const float outward = (0.002f + 0.0034f * s * s) * taper;
    const float inward = 0.0016f * taper;
    const glm::vec2 at = TopEdge(s);
    const glm::vec2 normal = OutlineNormal(kPi * (1.0f - s));
    // The flick: the outer edge's last part sweeps on past the corner.
    const float end = s * s * s * s * s * s;
    const glm::vec2 flick(0.0045f * end, 0.0008f * end);
    const float closedHalf = (0.0011f + 0.0007f * s) * taper;
    for (int r = 0; r < 3; ++r) {
      const float across = static_cast<float>(r - 1);  // -1 inside the outline, +1 outside.
      const glm::vec2 open = at + normal * (across < 0 ? -inward : across * outward) +
                             (r == 2 ? flick : glm::vec2(0.0f));
      patch.SetAll(c, r, {eye.Place(open), 0.0022f});
      // Rows keep their order, so the band faces the same way open and closed.
      patch.At(kCloseEyeState, c, r) = {eye.Place({at.x, ClosedLashY(s) + across * closedHalf}),
                                        0.0022f};
    }
  }
  return patch;
}

// Skin that covers the whole eye when closed, hanging from the lash line. In the neutral face
// every column is folded into its top point under the lash, so there is nothing to see; closing
// unrolls it downwards, its lower edge keeping just under the lash line as that comes down.
DecalPatch Lid(const EyeFrame& eye) {
  constexpr int kRows = 12;
  constexpr float kBelowLash = 0.004f;  // Beyond the eye's squashed corners.
  constexpr float kTuck = 0.003f;       // The rim that turns under the skin, under the lash.
  constexpr float kWider = 1.08f;
  DecalPatch patch(Paint::Skin, kLashColumns, kRows, kFaceStates);
  patch.SetShapeState(kCloseEyeState);
  for (int c = 0; c < kLashColumns; ++c) {
    const float s = LashParameter(c);
    const float x = TopEdge(s).x * kWider;
    const float top = TopEdge(s).y + 0.0005f;
    const float bottom = ClosedLashY(s) - kBelowLash;
    const bool side = c == 0 || c == kLashColumns - 1;
    for (int r = 0; r < kRows; ++r) {
      // Rows evenly down to the rim, then the rim's edge.
      const float y = r + 1 < kRows ? top + (bottom + kTuck - top) * static_cast<float>(r) /
                                                static_cast<float>(kRows - 2)
                                    : bottom;
      const bool rim = side || r + 1 == kRows;
      // Above everything on the eye, tucked under the skin at the rim.
      const float height = rim ? -0.0004f : 0.0017f;
      patch.SetAll(c, r, {eye.Place({x, top}), -0.0004f});
      patch.At(kCloseEyeState, c, r) = {eye.Place({x, y}), height};
    }
  }
  return patch;
}

}  // namespace

std::vector<DecalPatch> EyeFeatures::Patches(float side) {
  const EyeFrame eye(side);
  std::vector<DecalPatch> patches;
  patches.push_back(White(eye));
  patches.push_back(
      Disc(Paint::Iris, eye, {0.0f, -0.004f}, {0.024f, 0.031f}, 0.0002f, true, 28, 5));
  // The iris lightens towards its lower edge.
  patches.push_back(
      Disc(Paint::IrisLight, eye, {0.0f, -0.017f}, {0.017f, 0.0125f}, 0.0003f, true, 20, 3));
  patches.push_back(
      Disc(Paint::Pupil, eye, {0.0f, -0.003f}, {0.0115f, 0.0165f}, 0.0004f, true, 20, 3));
  patches.push_back(
      Disc(Paint::Highlight, eye, {-0.009f, 0.0105f}, {0.0078f, 0.0078f}, 0.00055f, false, 16, 2));
  patches.push_back(
      Disc(Paint::Highlight, eye, {0.0095f, -0.0135f}, {0.0036f, 0.0036f}, 0.00055f, false, 12, 1));
  patches.push_back(Lash(eye));
  patches.push_back(Lid(eye));
  return patches;
}

}  // namespace modelgen
