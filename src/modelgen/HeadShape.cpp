#include "modelgen/HeadShape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "modelgen/FigureLayout.h"
#include "modelgen/SdfPrimitives.h"

namespace modelgen {

namespace {

using namespace layout;

// The neck runs from inside the dress up into the head.
constexpr glm::vec3 kNeckBottom{0.0f, 1.14f, -0.012f};
constexpr glm::vec3 kNeckTop{0.0f, 1.31f, -0.02f};

// The hair's outer volume: a dome over the skull and a bob that falls straight to the jaw.
constexpr glm::vec3 kDomeCentre{0.0f, 1.49f, -0.012f};
constexpr glm::vec3 kDomeRadii{0.218f, 0.21f, 0.21f};
constexpr float kBobBottom = 1.25f;
constexpr float kBobDepthScale = 0.96f;
constexpr float kBobZ = -0.02f;

float Neck(const glm::vec3& p) {
  return RoundCone(p, kNeckBottom, kNeckTop, 0.045f, 0.043f);
}

// Shallow grooves running down the hair from the crown, so it reads as locks of hair.
float Strands(const glm::vec3& p) {
  constexpr int kGrooves = 44;
  const float angle = std::atan2(p.x, p.z + 0.02f);
  const float groove = 0.5f - 0.5f * std::cos(angle * kGrooves);
  return 0.0022f * groove * Ramp(1.6f, 1.5f, p.y);
}

float Dome(const glm::vec3& p) {
  return Ellipsoid(p, kDomeCentre, kDomeRadii) + Strands(p);
}

float Bob(const glm::vec3& p) {
  const float dz = (p.z - kBobZ) / kBobDepthScale;
  const glm::vec2 q(std::sqrt(p.x * p.x + dz * dz), p.y);
  // A crisp hem, so the locks keep their thickness down to their ends.
  return RoundedFrustum(q, kBobBottom, 1.52f, 0.214f, 0.222f, 0.012f) + Strands(p);
}

// The inside of the bob, open at the bottom, so its ends are locks and not a solid block.
float Hollow(const glm::vec3& p) {
  const float dz = (p.z + 0.015f) / 0.98f;
  const glm::vec2 q(std::sqrt(p.x * p.x + dz * dz), p.y);
  return RoundedFrustum(q, 1.10f, 1.36f, 0.186f, 0.188f, 0.04f);
}

// The face's window in the front view: an oval the side locks curve round, closing in under
// the jaw; its top is the fringe. Negative inside.
float Window(const glm::vec3& p) {
  constexpr float kCentreY = 1.36f;
  const glm::vec2 q(p.x / 0.172f, (p.y - kCentreY) / 0.19f);
  const float oval = (glm::length(q) - 1.0f) * 0.172f;
  return SmoothMax(oval, p.y - HeadShape::FringeEdge(p.x), 0.03f);
}

// The hair that would cover the face: inside the window and in front.
float FaceWindow(const glm::vec3& p) {
  return SmoothMax(Window(p), 0.035f - p.z, 0.02f);
}

const Bounds kWindowBounds{{-0.22f, 1.1f, 0.0f}, {0.22f, 1.56f, 0.3f}};

SdfField HairVolume(bool hollow) {
  SdfField hair;
  hair.Add(Dome, Bounds::Around(kDomeCentre, kDomeRadii));
  hair.Add(Bob, Bounds{{-0.23f, kBobBottom, -0.24f}, {0.23f, 1.52f, 0.2f}}, 0.05f);
  if (hollow) {
    hair.Subtract(Hollow, Bounds{{-0.19f, 1.10f, -0.2f}, {0.19f, 1.36f, 0.17f}}, 0.01f);
  }
  hair.Subtract(FaceWindow, kWindowBounds, 0.018f);
  return hair;
}

}  // namespace

float HeadShape::FringeEdge(float x) {
  constexpr float kLockWidth = 0.06f;
  // Each lock's tip hangs lowest, rounded; the edge curves up towards the temples.
  const float wave = std::sin(std::numbers::pi_v<float> * x / kLockWidth);
  const float locks = 0.018f * (std::sqrt(wave * wave + 0.04f) - 0.2f);
  return kFringeY + locks + 0.8f * x * x;
}

SdfField HeadShape::Skin() {
  SdfField skin;
  skin.Add([](const glm::vec3& p) { return Ellipsoid(p, kCraniumCentre, kCraniumRadii); },
           Bounds::Around(kCraniumCentre, kCraniumRadii));
  skin.Add([](const glm::vec3& p) { return Ellipsoid(p, kFaceCentre, kFaceRadii); },
           Bounds::Around(kFaceCentre, kFaceRadii), 0.06f);
  constexpr glm::vec3 kChin{0.0f, 1.28f, 0.055f};
  constexpr glm::vec3 kChinRadii{0.075f, 0.045f, 0.075f};
  skin.Add([=](const glm::vec3& p) { return Ellipsoid(p, kChin, kChinRadii); },
           Bounds::Around(kChin, kChinRadii), 0.04f);
  // The face's front is straight from brow to cheek (curving only from side to side), as a
  // drawn face is: the eyes close with straight vertical moves, which then stay on the skin.
  skin.Intersect([](const glm::vec3& p) { return p.z - (0.163f - p.x * p.x * 2.5f); }, 0.03f);
  constexpr glm::vec3 kNose{0.0f, 1.328f, 0.1555f};
  constexpr glm::vec3 kNoseRadii{0.008f, 0.0065f, 0.005f};
  skin.Add([=](const glm::vec3& p) { return Ellipsoid(p, kNose, kNoseRadii); },
           Bounds::Around(kNose, kNoseRadii), 0.012f);
  skin.Add(Neck, Bounds::Segment(kNeckBottom, kNeckTop, 0.046f), 0.03f);
  return skin;
}

SdfField HeadShape::VisibleSkin() {
  SdfField skin = Skin();
  // What lies well inside the hair is cut away, all but the neck under the bob; the cut is
  // hidden in the hair. It stays clear of the jaw's underside, where it would leave slivers.
  const SdfField cover = HairVolume(false);
  skin.Subtract(
      [cover](const glm::vec3& p) {
        const float neck = std::max(Neck(p) - 0.012f, p.y - 1.34f);
        return std::max({cover.Evaluate(p) + 0.008f, -neck, 1.29f - p.y});
      },
      Bounds::Around(kCraniumCentre, kCraniumRadii), 0.008f);
  // The neck's foot is inside the dress.
  skin.Intersect([](const glm::vec3& p) { return 1.17f - p.y; });
  return skin;
}

SdfField HeadShape::Hair() {
  return HairVolume(true);
}

}  // namespace modelgen
