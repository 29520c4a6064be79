/*
 * Describes the clothes and limbs as signed distance fields, negative inside, built from
 * overlapping ellipsoids, cones and custom shapes. Each shape is added with a box that must
 * enclose it, so a changed radius or position usually means a changed box as well. Intersect then
 * trims a field with a plane, keeping the side where its function is negative. Paired parts are
 * written with the left side's coordinates and pass through Side, which flips x for the right. Leg
 * and Sock share their shin measurements so that the sock fits the leg.
 */
#include "modelgen/BodyShape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

#include "modelgen/FigureLayout.h"
#include "modelgen/SdfPrimitives.h"

namespace modelgen {

namespace {

using namespace layout;

// With `side` at -1 this mirrors a left-hand point or direction to the right; at +1 it changes
// nothing.
glm::vec3 Side(const glm::vec3& p, float side) {
  return {p.x * side, p.y, p.z};
}

constexpr float kSkirtTop = 1.0f;
constexpr float kSkirtDepth = 0.82f;

// The skirt's soft folds: a wave around it that grows towards the hem.
float Skirt(const glm::vec3& p) {
  // Stretching z by the depth factor makes the skirt's oval section round, so a point at z = 0.082
  // counts as radius 0.1. The result is therefore only roughly a true distance.
  const float dz = p.z / kSkirtDepth;
  const float radius = std::sqrt(p.x * p.x + dz * dz);
  // The angle is zero at the front, so a fold crest lies there. The wave count has to stay whole
  // for the folds to join smoothly at the back, where the angle jumps from pi to -pi.
  const float angle = std::atan2(p.x, dz);
  const float fold = 1.0f + 0.045f * std::cos(9.0f * angle) * Ramp(0.92f, kSkirtHemY, p.y);
  // Dividing the radius by the fold pushes the surface out where the fold exceeds 1: a hem radius
  // of 0.235 becomes about 0.246 at a crest and 0.224 in a trough.
  return RoundedFrustum({radius / fold, p.y}, kSkirtHemY, kSkirtTop, 0.235f, 0.094f, 0.02f);
}

// A frame whose y axis runs down the arm and whose x axis faces the body, for the hand.
glm::mat3 ArmFrame(float side) {
  const glm::vec3 down = Side(kLeftArmDirection, side);
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  // The cross product has the same x for both arms, so it needs `side` to point inwards on each.
  // This makes the right arm's frame a mirror image rather than a rotation; that does not matter
  // to an ellipsoid, but the frame must not be turned into a quaternion.
  const glm::vec3 inward = glm::normalize(glm::cross(down, forward)) * side;
  return glm::mat3(inward, down, forward);
}

}  // namespace

SdfField BodyShape::Dress() {
  SdfField dress;
  constexpr glm::vec3 kChestCentre{0.0f, 1.08f, 0.0f};
  constexpr glm::vec3 kChestRadii{0.118f, 0.125f, 0.088f};
  dress.Add([=](const glm::vec3& p) { return Ellipsoid(p, kChestCentre, kChestRadii); },
            Bounds::Around(kChestCentre, kChestRadii));
  // The waist spans heights 0.86 to 1.04, overlapping the chest, which starts at 0.955, and the
  // skirt, which ends at 1.0. Moving one of them must keep these overlaps, or the dress comes
  // apart.
  constexpr glm::vec3 kWaistCentre{0.0f, 0.95f, 0.0f};
  constexpr glm::vec3 kWaistRadii{0.098f, 0.09f, 0.076f};
  dress.Add([=](const glm::vec3& p) { return Ellipsoid(p, kWaistCentre, kWaistRadii); },
            Bounds::Around(kWaistCentre, kWaistRadii), 0.05f);
  // The box has to hold the fold crests too: 0.235 * 1.045 is about 0.246 across, and 0.82 times
  // that is about 0.201 in depth.
  dress.Add(Skirt, Bounds{{-0.25f, kSkirtHemY, -0.21f}, {0.25f, kSkirtTop, 0.21f}}, 0.04f);
  // A rounded yoke at the neck's base, for the collar to lie on.
  constexpr glm::vec3 kYokeCentre{0.0f, 1.16f, 0.0f};
  constexpr glm::vec3 kYokeRadii{0.095f, 0.045f, 0.085f};
  dress.Add([=](const glm::vec3& p) { return Ellipsoid(p, kYokeCentre, kYokeRadii); },
            Bounds::Around(kYokeCentre, kYokeRadii), 0.03f);
  for (float side : {1.0f, -1.0f}) {
    const glm::vec3 shoulder = Side({0.105f, 1.14f, -0.003f}, side);
    constexpr glm::vec3 kShoulderRadii{0.06f, 0.04f, 0.058f};
    dress.Add([=](const glm::vec3& p) { return Ellipsoid(p, shoulder, kShoulderRadii); },
              Bounds::Around(shoulder, kShoulderRadii), 0.04f);
    // A puffed short sleeve over the top of the arm.
    const glm::mat3 frame = ArmFrame(side);
    const glm::vec3 sleeve = Side(kLeftShoulder + kLeftArmDirection * 0.045f, side);
    constexpr glm::vec3 kSleeveRadii{0.056f, 0.062f, 0.056f};
    // The ellipsoid is turned with the arm, so its box takes the largest radius on every axis.
    dress.Add([=](const glm::vec3& p) { return OrientedEllipsoid(p, sleeve, frame, kSleeveRadii); },
              Bounds::Around(sleeve, glm::vec3(0.062f)), 0.03f);
  }
  return dress;
}

SdfField BodyShape::Collar() {
  // A ring whose cross-section slopes down and out like the yoke under it.
  SdfField collar;
  collar.Add(
      [](const glm::vec3& p) {
        const float z = (p.z - 0.006f) / 0.92f;
        // Reduces the point to its radius and height, so the ring can be measured as a flat shape;
        // the z scaling above makes it slightly shallower than it is wide.
        const glm::vec2 q(std::sqrt(p.x * p.x + z * z), p.y);
        const glm::vec2 inner(0.047f, 1.206f);
        const glm::vec2 outer(0.086f, 1.183f);
        const glm::vec2 edge = outer - inner;
        // Finds the nearest point on the sloping line from inner to outer edge. The clamp stops it
        // at the ends, which rounds both rims once the thickness is subtracted.
        const float t = std::clamp(glm::dot(q - inner, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
        return glm::length(q - (inner + edge * t)) - 0.0065f;
      },
      Bounds{{-0.095f, 1.17f, -0.09f}, {0.095f, 1.215f, 0.1f}});
  return collar;
}

SdfField BodyShape::Arm(float side) {
  SdfField arm;
  const glm::vec3 top = Side(kLeftShoulder + kLeftArmDirection * 0.01f, side);
  const glm::vec3 elbow = Side(kLeftElbow, side);
  const glm::vec3 wrist = Side(kLeftWrist, side);
  // The upper arm and forearm both have radius 0.031 at the elbow, so their surfaces meet without
  // a step. The box uses the larger end's radius, which covers both ends.
  arm.Add([=](const glm::vec3& p) { return RoundCone(p, top, elbow, 0.036f, 0.031f); },
          Bounds::Segment(top, elbow, 0.036f));
  arm.Add([=](const glm::vec3& p) { return RoundCone(p, elbow, wrist, 0.031f, 0.024f); },
          Bounds::Segment(elbow, wrist, 0.031f), 0.015f);
  // A mitten: a flattened palm rounding off at the fingers, and a thumb in front that curls
  // towards the palm.
  const glm::mat3 frame = ArmFrame(side);
  const glm::vec3 down = frame[1];
  const glm::vec3 inward = frame[0];
  const glm::vec3 forward = frame[2];
  // The palm's centre is 0.04 past the wrist and its half length 0.042, so it reaches 2 mm back
  // into the forearm and stays joined to it.
  const glm::vec3 palm = wrist + down * 0.04f;
  constexpr glm::vec3 kPalmRadii{0.019f, 0.042f, 0.031f};
  arm.Add([=](const glm::vec3& p) { return OrientedEllipsoid(p, palm, frame, kPalmRadii); },
          Bounds::Around(palm, glm::vec3(0.042f)), 0.02f);
  const glm::vec3 fingers = wrist + down * 0.068f + inward * 0.002f;
  constexpr glm::vec3 kFingerRadii{0.017f, 0.027f, 0.03f};
  arm.Add([=](const glm::vec3& p) { return OrientedEllipsoid(p, fingers, frame, kFingerRadii); },
          Bounds::Around(fingers, glm::vec3(0.03f)), 0.02f);
  const glm::vec3 thumbBase = wrist + down * 0.022f + forward * 0.02f + inward * 0.004f;
  const glm::vec3 thumbTip = wrist + down * 0.052f + forward * 0.034f + inward * 0.011f;
  arm.Add([=](const glm::vec3& p) { return RoundCone(p, thumbBase, thumbTip, 0.0125f, 0.0115f); },
          Bounds::Segment(thumbBase, thumbTip, 0.0125f), 0.01f);
  // The arm's top is hidden in the sleeve.
  const glm::vec3 cut = Side(kLeftShoulder + kLeftArmDirection * 0.06f, side);
  // Positive above the cut, so only the arm below it remains. The cut lies 0.06 down the arm and
  // the sleeve reaches about 0.107, which keeps the open edge covered.
  arm.Intersect([=](const glm::vec3& p) { return glm::dot(cut - p, down); });
  return arm;
}

// Where the shin ends, inside the shoe.
constexpr glm::vec3 kLeftShinEnd = kLeftAnkle + glm::vec3(0.0f, -0.04f, 0.0f);
// Leg and Sock both use these radii and the shin's end; giving one its own values would let skin
// show through the sock.
constexpr float kKneeRadius = 0.045f;
constexpr float kAnkleRadius = 0.033f;

SdfField BodyShape::Leg(float side) {
  SdfField leg;
  const glm::vec3 hip = Side(kLeftHip, side);
  const glm::vec3 knee = Side(kLeftKnee, side);
  const glm::vec3 ankle = Side(kLeftShinEnd, side);
  leg.Add([=](const glm::vec3& p) { return RoundCone(p, hip, knee, 0.06f, kKneeRadius); },
          Bounds::Segment(hip, knee, 0.06f));
  leg.Add([=](const glm::vec3& p) { return RoundCone(p, knee, ankle, kKneeRadius, kAnkleRadius); },
          Bounds::Segment(knee, ankle, kKneeRadius), 0.02f);
  const glm::vec3 calf = Side({0.068f, 0.27f, -0.008f}, side);
  constexpr glm::vec3 kCalfRadii{0.043f, 0.08f, 0.044f};
  leg.Add([=](const glm::vec3& p) { return Ellipsoid(p, calf, kCalfRadii); },
          Bounds::Around(calf, kCalfRadii), 0.03f);
  // Hidden well inside the skirt from here up.
  leg.Intersect([](const glm::vec3& p) { return p.y - (kSkirtHemY + 0.05f); });
  return leg;
}

SdfField BodyShape::Sock(float side) {
  constexpr float kTop = 0.12f;
  constexpr float kThickness = 0.0025f;
  const glm::vec3 knee = Side(kLeftKnee, side);
  const glm::vec3 ankle = Side(kLeftShinEnd, side);
  SdfField sock;
  sock.Add(
      [=](const glm::vec3& p) {
        // The shin's own cone, grown by the thickness so that the sock lies just outside the skin.
        return RoundCone(p, knee, ankle, kKneeRadius, kAnkleRadius) - kThickness;
      },
      Bounds{glm::vec3(ankle.x - 0.05f, 0.0f, -0.05f),
             glm::vec3(ankle.x + 0.05f, kTop + 0.02f, 0.05f)});
  sock.Intersect([](const glm::vec3& p) { return p.y - kTop; }, 0.004f);
  sock.Intersect([](const glm::vec3& p) { return 0.02f - p.y; });
  // The rolled cuff: a ring round the top.
  const glm::vec2 axis(ankle.x, ankle.z);
  // The shin's radius at the sock's top, interpolated by height between ankle and knee; halfway up
  // it would be 0.039.
  const float ring =
      kAnkleRadius + (kKneeRadius - kAnkleRadius) * (kTop - ankle.y) / (knee.y - ankle.y);
  sock.Add(
      [=](const glm::vec3& p) {
        // Distance to a ring: first how far the point lies from the circle horizontally, then
        // combined with its height. The tube spans heights 0.1095 to 0.1225 and so covers the
        // sock's cut edge at 0.12.
        const float across = glm::length(glm::vec2(p.x, p.z) - axis) - ring;
        return glm::length(glm::vec2(across, p.y - (kTop - 0.004f))) - 0.0065f;
      },
      Bounds{glm::vec3(ankle.x - 0.05f, kTop - 0.015f, -0.05f),
             glm::vec3(ankle.x + 0.05f, kTop + 0.01f, 0.05f)},
      0.004f);
  return sock;
}

SdfField BodyShape::Shoe(float side) {
  SdfField shoe;
  // A round toe that sits low, and a taller heel cup round the ankle.
  const glm::vec3 toe = Side({0.068f, 0.032f, 0.058f}, side);
  // The toe dips to -0.004 and the heel to -0.002, so the ground plane slices both and leaves a
  // flat sole. A shape raised clear of the ground would keep a round underside.
  constexpr glm::vec3 kToeRadii{0.049f, 0.036f, 0.064f};
  shoe.Add([=](const glm::vec3& p) { return Ellipsoid(p, toe, kToeRadii); },
           Bounds::Around(toe, kToeRadii));
  const glm::vec3 heel = Side({0.068f, 0.045f, -0.008f}, side);
  constexpr glm::vec3 kHeelRadii{0.045f, 0.047f, 0.05f};
  shoe.Add([=](const glm::vec3& p) { return Ellipsoid(p, heel, kHeelRadii); },
           Bounds::Around(heel, kHeelRadii), 0.035f);
  // A flat sole on the ground.
  shoe.Intersect([](const glm::vec3& p) { return -p.y; }, 0.01f);
  return shoe;
}

}  // namespace modelgen
