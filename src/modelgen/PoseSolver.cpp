/*
 * Turns local joint rotations into placements in the model's frame and, the other way, finds the
 * local rotations that bring limbs to given points. The methods that change a pose first call
 * Solve to learn where the parents stand, work in the model's frame, then store each rotation with
 * its parent's removed. Bend gives the joint positions of a two-bone limb for arms and legs alike,
 * while Aim and Swing turn bone directions into rotations. Hips and whatever else lies above a
 * limb must be posed before PlantFeet or Reach, since changing them later carries the limb away.
 */
#include "modelgen/PoseSolver.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

#include "modelgen/FigureLayout.h"

namespace modelgen {

namespace {

// The part of `v` square to the unit `axis`, normalised; some square direction if none.
glm::vec3 Perpendicular(const glm::vec3& v, const glm::vec3& axis) {
  const glm::vec3 rest = v - axis * glm::dot(v, axis);
  // A `v` along the axis leaves almost nothing here, and normalising that would give noise or NaN.
  if (glm::length(rest) > 1e-5f) {
    return glm::normalize(rest);
  }
  // The helper is chosen away from the axis so that the cross product cannot vanish: an axis along
  // x gets y instead.
  const glm::vec3 other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(axis, other));
}

// The palm's normal in the bind pose: towards the body, square to the hanging arm.
glm::vec3 BindPalm(bool left) {
  const glm::vec3 inward(-layout::kArmCosine, -layout::kArmSine, 0.0f);
  return left ? inward : layout::Mirror(inward);
}

}  // namespace

std::array<PoseSolver::Placed, kJointCount> PoseSolver::Solve(const Pose& pose) const {
  std::array<Placed, kJointCount> placed;
  // Parents must have lower indices than their children, because placed[parent] is read in the
  // same pass that fills it.
  for (int j = 0; j < kJointCount; ++j) {
    const auto joint = static_cast<Joint>(j);
    const int parent = skeleton.Parent(joint);
    if (parent < 0) {
      placed[j] = {pose.local[j], skeleton.Position(joint) + pose.hipsOffset};
      continue;
    }
    const Placed& up = placed[parent];
    const glm::vec3 bone = skeleton.Position(joint) - skeleton.Position(static_cast<Joint>(parent));
    // Rest rotations are the identity, so the bind-pose offset from the parent is already in the
    // parent's own frame and only needs the parent's rotation.
    placed[j] = {glm::normalize(up.rotation * pose.local[j]), up.position + up.rotation * bone};
  }
  return placed;
}

glm::quat PoseSolver::Aim(const glm::vec3& from, const glm::vec3& fromUp, const glm::vec3& to,
                          const glm::vec3& toUp) {
  const glm::vec3 f0 = glm::normalize(from);
  const glm::vec3 u0 = Perpendicular(fromUp, f0);
  const glm::vec3 f1 = glm::normalize(to);
  const glm::vec3 u1 = Perpendicular(toUp, f1);
  const glm::mat3 a(f0, u0, glm::cross(f0, u0));
  const glm::mat3 b(f1, u1, glm::cross(f1, u1));
  // Both matrices are orthonormal, so the transpose of `a` is its inverse: the product undoes the
  // first frame and applies the second, taking f0 to f1 and u0 to u1.
  return glm::normalize(glm::quat_cast(b * glm::transpose(a)));
}

void PoseSolver::TurnInModel(Pose& pose, Joint joint, const glm::quat& rotation) const {
  const auto placed = Solve(pose);
  const int parent = skeleton.Parent(joint);
  const glm::quat parentRotation =
      parent < 0 ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : placed[parent].rotation;
  // Multiplying on the left turns about the model's axes, not the joint's own. Joints below keep
  // their local rotations and so follow along.
  const glm::quat world = rotation * placed[Index(joint)].rotation;
  pose[joint] = glm::normalize(glm::inverse(parentRotation) * world);
}

glm::quat PoseSolver::Swing(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 a = glm::normalize(from);
  const glm::vec3 b = glm::normalize(to);
  const glm::vec3 axis = glm::cross(a, b);
  const float sine = glm::length(axis);
  const float cosine = glm::dot(a, b);
  // Parallel directions give no cross product to use as an axis. The same direction needs no turn;
  // opposite ones take a half turn about some axis square to `a`.
  if (sine < 1e-6f) {
    return cosine > 0.0f
               ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
               : glm::angleAxis(std::numbers::pi_v<float>, Perpendicular(glm::vec3(0, 0, 1), a));
  }
  return glm::angleAxis(std::atan2(sine, cosine), axis / sine);
}

void PoseSolver::Bend(const glm::vec3& root, float first, float second, const glm::vec3& target,
                      const glm::vec3& pole, glm::vec3& middle, glm::vec3& end) {
  const glm::vec3 reach = target - root;
  // Keeps the two bones and the distance a proper triangle. Bones of 0.3 and 0.2 allow about
  // 0.1001 to 0.49999, so a target further off leaves the limb almost straight, pointing at it.
  const float distance =
      std::clamp(glm::length(reach), std::abs(first - second) + 1e-4f, first + second - 1e-5f);
  const glm::vec3 along = glm::normalize(reach);
  const glm::vec3 bend = Perpendicular(pole, along);
  // The law of cosines gives the angle at the root. With bones 3 and 4 and distance 5 the cosine
  // is 18 / 30 = 0.6 and the sine 0.8, putting the middle joint 1.8 along the reach and 2.4
  // towards the pole.
  const float cosine =
      (first * first + distance * distance - second * second) / (2.0f * first * distance);
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  middle = root + (along * cosine + bend * sine) * first;
  end = root + along * distance;
}

void PoseSolver::PlantFeet(Pose& pose) const {
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  for (bool left : {true, false}) {
    const Joint upper = left ? Joint::LeftUpperLeg : Joint::RightUpperLeg;
    const Joint lower = left ? Joint::LeftLowerLeg : Joint::RightLowerLeg;
    const Joint foot = left ? Joint::LeftFoot : Joint::RightFoot;
    pose[upper] = identity;
    pose[lower] = identity;
    pose[foot] = identity;
    const auto placed = Solve(pose);
    const glm::vec3 bindHip = skeleton.Position(upper);
    const glm::vec3 bindKnee = skeleton.Position(lower);
    // The target is the ankle's bind position, whatever Hips has done, which is what holds the
    // foot in place.
    const glm::vec3 ankle = skeleton.Position(foot);
    const glm::vec3 hip = placed[Index(upper)].position;
    glm::vec3 knee;
    glm::vec3 reached;
    Bend(hip, glm::distance(bindHip, bindKnee), glm::distance(bindKnee, ankle), ankle, forward,
         knee, reached);
    const glm::quat thigh = Aim(bindKnee - bindHip, forward, knee - hip, forward);
    const glm::quat shin = Aim(ankle - bindKnee, forward, reached - knee, forward);
    pose[upper] = glm::normalize(glm::inverse(placed[Index(Joint::Hips)].rotation) * thigh);
    pose[lower] = glm::normalize(glm::inverse(thigh) * shin);
    // Cancels the shin's rotation, so the foot's rotation in the model's frame is the identity, as
    // in the bind pose.
    pose[foot] = glm::normalize(glm::inverse(shin));
  }
}

void PoseSolver::Reach(Pose& pose, bool left, const glm::vec3& wrist, const glm::vec3& pole,
                       const glm::vec3& handDirection, const glm::vec3& palm) const {
  const Joint upperJoint = left ? Joint::LeftUpperArm : Joint::RightUpperArm;
  const Joint lowerJoint = left ? Joint::LeftLowerArm : Joint::RightLowerArm;
  const Joint handJoint = left ? Joint::LeftHand : Joint::RightHand;
  const glm::vec3 bindShoulder = skeleton.Position(upperJoint);
  const glm::vec3 bindElbow = skeleton.Position(lowerJoint);
  const glm::vec3 bindWrist = skeleton.Position(handJoint);
  const float upperLength = glm::distance(bindShoulder, bindElbow);
  const float lowerLength = glm::distance(bindElbow, bindWrist);

  const auto placed = Solve(pose);
  const glm::vec3 shoulder = placed[Index(upperJoint)].position;
  const glm::quat parent = placed[skeleton.Parent(upperJoint)].rotation;
  glm::vec3 elbow;
  glm::vec3 reached;
  Bend(shoulder, upperLength, lowerLength, wrist, pole, elbow, reached);

  const glm::vec3 bindPalm = BindPalm(left);
  // Starts from the arm as its parent carries it and adds only the shortest swing, which brings in
  // no turn about the bone.
  const glm::quat upperWorld =
      glm::normalize(Swing(parent * (bindElbow - bindShoulder), elbow - shoulder) * parent);
  const glm::quat lowerSwung =
      glm::normalize(Swing(upperWorld * (bindWrist - bindElbow), reached - elbow) * upperWorld);
  glm::quat lowerTurned = Aim(bindWrist - bindElbow, bindPalm, reached - elbow, palm);
  // A quaternion and its negative are the same rotation; matching signs makes the halfway blend
  // take the short way round. If the palm needs 80 degrees, the forearm turns 40 and the hand
  // makes up the other 40.
  if (glm::dot(lowerSwung, lowerTurned) < 0.0f) {
    lowerTurned = -lowerTurned;
  }
  // Both aim the forearm the same way; between them it turns about itself only.
  const glm::quat lowerWorld = glm::normalize(glm::slerp(lowerSwung, lowerTurned, 0.5f));
  const glm::quat handWorld =
      Aim(skeleton.BoneEnd(handJoint) - bindWrist, bindPalm, handDirection, palm);
  // Each joint is stored relative to the rotation just found for the joint above it, so a change
  // to one of these must reach the next line too.
  pose[upperJoint] = glm::normalize(glm::inverse(parent) * upperWorld);
  pose[lowerJoint] = glm::normalize(glm::inverse(upperWorld) * lowerWorld);
  pose[handJoint] = glm::normalize(glm::inverse(lowerWorld) * handWorld);
}

}  // namespace modelgen
