/*
 * Poses the companion skeleton through Reach or PlantFeet, turns the pose into placed joints with
 * Solve, and measures where they end up. Reach and PlantFeet change the Pose they are handed, so
 * Solve has to run after them. The results are held against the requested target or the skeleton's
 * bind pose, within small tolerances.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "modelgen/FigureLayout.h"
#include "modelgen/PoseSolver.h"

using namespace modelgen;

namespace {

glm::quat Identity() {
  return {1.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace

TEST(PoseSolver, ReachPutsTheWristOnTheTargetWithTheHandAndPalmAsAsked) {
  const Skeleton skeleton = Skeleton::Companion();
  const PoseSolver solver(skeleton);
  struct Case {
    bool left;
    glm::vec3 wrist;
    glm::vec3 pole;
    glm::vec3 hand;
    glm::vec3 palm;
  };
  const Case cases[] = {
      {false, {-0.3f, 1.4f, 0.07f}, {-1.0f, -0.6f, -0.4f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      {true,
       {0.05f, 0.86f, 0.17f},
       {1.0f, -0.3f, -0.6f},
       {-0.6f, -0.5f, 0.3f},
       {0.0f, 0.0f, -1.0f}},
      {true, {0.2f, 1.2f, 0.2f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Pose pose;
    pose[Joint::Chest] = glm::angleAxis(0.1f, glm::vec3(1, 0, 0));  // From a posed parent too.
    solver.Reach(pose, c.left, c.wrist, c.pole, c.hand, c.palm);
    const auto placed = solver.Solve(pose);
    const Joint handJoint = c.left ? Joint::LeftHand : Joint::RightHand;
    const auto& hand = placed[Index(handJoint)];
    EXPECT_LT(glm::distance(hand.position, c.wrist), 1e-4f);
    // The bind-pose vector from the wrist to the hand's end, turned by the solved rotation, has to
    // point along c.hand. A dot product above 0.999 allows about 2.6 degrees.
    const glm::vec3 bindHand = skeleton.BoneEnd(handJoint) - skeleton.Position(handJoint);
    EXPECT_GT(glm::dot(glm::normalize(hand.rotation * bindHand), glm::normalize(c.hand)), 0.999f);
    // The palm (in the bind pose facing the body, square to the arm) turns the way asked, as
    // far as it can square to the hand.
    const glm::vec3 inward(-layout::kArmCosine, -layout::kArmSine, 0.0f);
    const glm::vec3 bindPalm = c.left ? inward : layout::Mirror(inward);
    const glm::vec3 along = glm::normalize(c.hand);
    // Takes out the part of the palm direction that runs along the hand. In the second case the
    // dot product is about -0.36, leaving roughly (-0.26, -0.21, -0.87) before normalising. A case
    // whose palm is parallel to its hand would leave nothing to normalise.
    const glm::vec3 wanted = glm::normalize(c.palm - along * glm::dot(c.palm, along));
    EXPECT_GT(glm::dot(hand.rotation * bindPalm, wanted), 0.999f);
    // The elbow bends towards the pole.
    const auto& elbow = placed[Index(c.left ? Joint::LeftLowerArm : Joint::RightLowerArm)];
    const auto& shoulder = placed[Index(c.left ? Joint::LeftUpperArm : Joint::RightUpperArm)];
    const glm::vec3 line = glm::normalize(c.wrist - shoulder.position);
    const glm::vec3 out = elbow.position - shoulder.position;
    // Only the elbow's offset square to the shoulder-wrist line counts, and only its sign, so a
    // pole needs neither unit length nor a right angle to the arm.
    EXPECT_GT(glm::dot(out - line * glm::dot(out, line), c.pole), 0.0f);
  }
}

TEST(PoseSolver, ReachStretchesTowardsATargetOutOfReach) {
  const Skeleton skeleton = Skeleton::Companion();
  const PoseSolver solver(skeleton);
  Pose pose;
  const glm::vec3 far(1.5f, 1.14f, 0.0f);
  solver.Reach(pose, true, far, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  const auto placed = solver.Solve(pose);
  const glm::vec3 shoulder = placed[Index(Joint::LeftUpperArm)].position;
  const glm::vec3 wrist = placed[Index(Joint::LeftHand)].position;
  const float length = layout::kUpperArmLength + layout::kLowerArmLength;
  // The tolerance leaves room for an arm that stops just short of fully straight.
  EXPECT_NEAR(glm::distance(shoulder, wrist), length, 2e-3f);
  EXPECT_GT(glm::dot(glm::normalize(wrist - shoulder), glm::normalize(far - shoulder)), 0.9999f);
}

TEST(PoseSolver, PlantFeetKeepsTheAnklesWhereTheyStandWhateverTheHipsDo) {
  const Skeleton skeleton = Skeleton::Companion();
  const PoseSolver solver(skeleton);
  Pose pose;
  pose.hipsOffset = {0.01f, -0.012f, -0.005f};  // Lower than bound: the knees bend.
  pose[Joint::Hips] =
      glm::angleAxis(glm::radians(4.0f), glm::normalize(glm::vec3(0.3f, 1.0f, 0.5f)));
  // The hips have to be posed before this call, since the legs are fitted to where the hips
  // already are.
  solver.PlantFeet(pose);
  const auto placed = solver.Solve(pose);
  for (Joint foot : {Joint::LeftFoot, Joint::RightFoot}) {
    EXPECT_LT(glm::distance(placed[Index(foot)].position, skeleton.Position(foot)), 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle, so 0.99999 allows about half a degree.
    EXPECT_GT(std::abs(glm::dot(placed[Index(foot)].rotation, Identity())), 0.99999f);
  }
}
