/*
 * Turns the distance fields of the dress, collar, limbs, socks and shoes into one skinned mesh.
 * Build hands PartMesher a field, its settings, a paint and a function that weighs a point against
 * the skeleton. Most parts get that function from Bound, which binds against a short list of
 * joints. The dress uses DressWeights instead, because its sleeves must follow the arms while the
 * rest follows the trunk.
 */
#include "modelgen/BodyMesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

#include "modelgen/BodyShape.h"
#include "modelgen/FigureLayout.h"
#include "modelgen/PartMesher.h"
#include "modelgen/SdfPrimitives.h"

namespace modelgen {

namespace {

// The returned function copies the influence list but keeps only a reference to the binder, so the
// binder must outlive it. Build passes the function straight into PartMesher::Mesh while its own
// binder is still alive.
PartMesher::Weigh Bound(const SkinBinder& binder, std::vector<Influence> influences) {
  return [&binder, influences](const glm::vec3& p) { return binder.Bind(p, influences); };
}

}  // namespace

VertexWeights BodyMesh::DressWeights(const SkinBinder& binder, const glm::vec3& p) {
  static const Influence kTorso[] = {{Joint::Hips},
                                     {Joint::Spine},
                                     {Joint::Chest},
                                     {Joint::Neck, 0.3f},
                                     {Joint::LeftUpperLeg, 0.25f},
                                     {Joint::RightUpperLeg, 0.25f}};
  std::vector<std::pair<Joint, float>> shares;
  float torso = 1.0f;
  for (bool left : {true, false}) {
    const float side = left ? 1.0f : -1.0f;
    const glm::vec3 shoulder = left ? layout::kLeftShoulder : layout::Mirror(layout::kLeftShoulder);
    const glm::vec3 down =
        left ? layout::kLeftArmDirection : layout::Mirror(layout::kLeftArmDirection);
    // Splits the offset from the shoulder into a signed distance down the arm and a distance from
    // the arm's axis, which needs `down` to have unit length.
    const float along = glm::dot(p - shoulder, down);
    const float across = glm::length(p - shoulder - down * along);
    const float sleeve = Ramp(-0.03f, 0.045f, along) * (1.0f - Ramp(0.07f, 0.11f, across));
    // The clavicle takes its share from what the sleeve leaves, so one side claims at most 1 while
    // the ramps stay within 0 to 1. With a sleeve of 0.6 and both ramps at 1 it gets 0.4, and the
    // torso is left with nothing.
    const float clavicle =
        (1.0f - sleeve) * Ramp(0.04f, 0.14f, side * p.x) * Ramp(1.04f, 1.13f, p.y);
    shares.emplace_back(left ? Joint::LeftUpperArm : Joint::RightUpperArm, sleeve);
    shares.emplace_back(left ? Joint::LeftShoulder : Joint::RightShoulder, clavicle);
    torso -= sleeve + clavicle;
  }
  const VertexWeights body = binder.Bind(p, kTorso);
  // The torso binding is scaled by what both sides left over; the clamp keeps its weights from
  // turning negative if the two sides together claim more than 1.
  for (int k = 0; k < 4; ++k) {
    shares.emplace_back(static_cast<Joint>(body.joints[k]),
                        body.weights[k] * std::max(torso, 0.0f));
  }
  return VertexWeights::FromShares(shares);
}

ModelMesh BodyMesh::Build(const SkinBinder& binder) {
  ModelMesh body;
  body.name = "Body";
  body.Add(PartMesher::Mesh(BodyShape::Dress(), {0.011f, 2800}, Paint::Dress,
                            [&binder](const glm::vec3& p) { return DressWeights(binder, p); }));
  body.Add(PartMesher::Mesh(BodyShape::Collar(), {0.004f, 640}, Paint::Collar,
                            Bound(binder, {{Joint::Chest}, {Joint::Neck, 0.3f}})));
  for (bool left : {true, false}) {
    const float side = left ? 1.0f : -1.0f;
    // Left and right share one set of joint lists, so a changed influence reaches both limbs.
    auto pick = [left](Joint l, Joint r) { return left ? l : r; };
    body.Add(
        PartMesher::Mesh(BodyShape::Arm(side), {0.0065f, 950}, Paint::Skin,
                         Bound(binder, {{pick(Joint::LeftShoulder, Joint::RightShoulder), 0.5f},
                                        {pick(Joint::LeftUpperArm, Joint::RightUpperArm)},
                                        {pick(Joint::LeftLowerArm, Joint::RightLowerArm)},
                                        {pick(Joint::LeftHand, Joint::RightHand)}})));
    body.Add(PartMesher::Mesh(BodyShape::Leg(side), {0.01f, 640}, Paint::Skin,
                              Bound(binder, {{Joint::Hips, 0.5f},
                                             {pick(Joint::LeftUpperLeg, Joint::RightUpperLeg)},
                                             {pick(Joint::LeftLowerLeg, Joint::RightLowerLeg)},
                                             {pick(Joint::LeftFoot, Joint::RightFoot), 0.5f}})));
    body.Add(
        PartMesher::Mesh(BodyShape::Shoe(side), {0.008f, 420}, Paint::Shoes,
                         Bound(binder, {{pick(Joint::LeftFoot, Joint::RightFoot)},
                                        {pick(Joint::LeftLowerLeg, Joint::RightLowerLeg), 0.2f}})));
    body.Add(PartMesher::Mesh(BodyShape::Sock(side), {0.005f, 320}, Paint::Socks,
                              Bound(binder, {{pick(Joint::LeftLowerLeg, Joint::RightLowerLeg)},
                                             {pick(Joint::LeftFoot, Joint::RightFoot), 0.5f}})));
  }
  return body;
}

}  // namespace modelgen
