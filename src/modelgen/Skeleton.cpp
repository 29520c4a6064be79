/*
 * Fills the joint tables with the figure's bind pose and can later move that pose as a whole. The
 * right side is the left side's layout points passed through Mirror, so a change to a left point
 * changes both sides.
 */
#include "modelgen/Skeleton.h"

#include "modelgen/FigureLayout.h"

namespace modelgen {

Skeleton Skeleton::Companion() {
  using namespace layout;
  Skeleton s;
  // Writes one joint into the three parallel arrays. Hips is passed as its own parent only to fill
  // the argument; it is stored as -1, which PoseSolver takes as the root.
  auto set = [&s](Joint joint, Joint parent, const glm::vec3& at, const glm::vec3& end) {
    s.parents[Index(joint)] = joint == Joint::Hips ? -1 : Index(parent);
    s.positions[Index(joint)] = at;
    s.boneEnds[Index(joint)] = end;
  };
  set(Joint::Hips, Joint::Hips, kHips, kSpine);
  set(Joint::Spine, Joint::Hips, kSpine, kChest);
  set(Joint::Chest, Joint::Spine, kChest, kNeck);
  set(Joint::Neck, Joint::Chest, kNeck, kHead);
  set(Joint::Head, Joint::Neck, kHead, kHeadTop);
  set(Joint::LeftShoulder, Joint::Chest, kLeftClavicle, kLeftShoulder);
  set(Joint::LeftUpperArm, Joint::LeftShoulder, kLeftShoulder, kLeftElbow);
  set(Joint::LeftLowerArm, Joint::LeftUpperArm, kLeftElbow, kLeftWrist);
  set(Joint::LeftHand, Joint::LeftLowerArm, kLeftWrist, kLeftFingertips);
  set(Joint::RightShoulder, Joint::Chest, Mirror(kLeftClavicle), Mirror(kLeftShoulder));
  set(Joint::RightUpperArm, Joint::RightShoulder, Mirror(kLeftShoulder), Mirror(kLeftElbow));
  set(Joint::RightLowerArm, Joint::RightUpperArm, Mirror(kLeftElbow), Mirror(kLeftWrist));
  set(Joint::RightHand, Joint::RightLowerArm, Mirror(kLeftWrist), Mirror(kLeftFingertips));
  set(Joint::LeftUpperLeg, Joint::Hips, kLeftHip, kLeftKnee);
  set(Joint::LeftLowerLeg, Joint::LeftUpperLeg, kLeftKnee, kLeftAnkle);
  set(Joint::LeftFoot, Joint::LeftLowerLeg, kLeftAnkle, kLeftToe);
  set(Joint::RightUpperLeg, Joint::Hips, Mirror(kLeftHip), Mirror(kLeftKnee));
  set(Joint::RightLowerLeg, Joint::RightUpperLeg, Mirror(kLeftKnee), Mirror(kLeftAnkle));
  set(Joint::RightFoot, Joint::RightLowerLeg, Mirror(kLeftAnkle), Mirror(kLeftToe));
  return s;
}

// Scale comes first, so the offset is not scaled: scale 2 and offset (0, 1, 0) take (0.1, 0.5, 0)
// to (0.2, 2, 0). Bone ends move with the joints to keep the bone segments whole, and repeated
// calls add up.
void Skeleton::Place(float scale, const glm::vec3& offset) {
  for (int j = 0; j < kJointCount; ++j) {
    positions[j] = positions[j] * scale + offset;
    boneEnds[j] = boneEnds[j] * scale + offset;
  }
}

}  // namespace modelgen
