/*
 * Composes five looping motions as functions from time to pose and samples each into a clip. A
 * pose is built in a fixed order: hips and trunk first, then relaxed arms, then PlantFeet, and
 * last the hands through Reach. That order matters because joint rotations are relative to their
 * parents, so a later change to the trunk would carry a placed hand away from its target.
 * Positions are in the figure's modelled units, before the finished model is scaled.
 */
#include "modelgen/CompanionClips.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "modelgen/ClipSampler.h"
#include "modelgen/FigureLayout.h"
#include "modelgen/PoseSolver.h"

namespace modelgen {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Completes one cycle every `period` seconds, with `phase` in radians. A period that doesn't
// divide the clip's length makes the loop jump.
float Wave(float t, float period, float phase = 0.0f) {
  return std::sin(kTau * t / period + phase);
}

// Degrees about x (pitch: positive leans forward), y (yaw: positive turns to the figure's
// left), z (roll: positive tips the top towards the figure's right).
glm::quat Turn(float pitch, float yaw, float roll) {
  const glm::quat x = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  const glm::quat y = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  const glm::quat z = glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return y * x * z;
}

// Arms hanging loose a little closer in than bound, elbows soft; `sway` in degrees.
void RelaxArms(Pose& pose, float sway) {
  // The signs mirror each other, so a positive sway swings both arms outwards together.
  pose[Joint::LeftUpperArm] = Turn(-2.0f, 0.0f, -6.0f + sway);
  pose[Joint::RightUpperArm] = Turn(-2.0f, 0.0f, 6.0f - sway);
  pose[Joint::LeftLowerArm] = Turn(-10.0f, 0.0f, 0.0f);
  pose[Joint::RightLowerArm] = Turn(-10.0f, 0.0f, 0.0f);
}

Pose Idle(const PoseSolver& solver, float t) {
  Pose pose;
  const float breath = Wave(t, 2.0f);
  const float shift = Wave(t, 4.0f);
  pose.hipsOffset = {0.008f * shift, 0.0f, 0.0f};
  // The trunk undoes the hips' tilt. At t = 1 the shift is 1 and the hips roll 1.5 degrees, while
  // spine and chest together roll -1.8, leaving the upper body almost upright.
  pose[Joint::Hips] = Turn(0.0f, 1.5f * Wave(t, 4.0f, 1.0f), 1.5f * shift);
  pose[Joint::Spine] = Turn(0.4f * breath, 0.0f, -1.2f * shift);
  pose[Joint::Chest] = Turn(-1.5f * breath, 0.0f, -0.6f * shift);
  pose[Joint::Neck] = Turn(0.6f * breath, 0.0f, 0.0f);
  pose[Joint::Head] =
      Turn(2.0f * Wave(t, 2.0f, 0.5f), 4.0f * Wave(t, 4.0f, 1.0f), 1.5f * Wave(t, 4.0f, 2.0f));
  RelaxArms(pose, 1.5f * Wave(t, 4.0f, 0.6f));
  solver.PlantFeet(pose);
  return pose;
}

Pose PreIdle(const PoseSolver& solver, float t) {
  // Must equal the length passed to ClipSampler in All, as must kLength in the other poses.
  constexpr float kLength = 2.5f;
  // Three waves in a clip, about 0.83 seconds each. At ten samples a second that gives roughly
  // eight samples a wave, so a much faster wave would look coarse.
  constexpr float kWave = kLength / 3.0f;
  Pose pose;
  // A little bob down and up, the knees giving.
  pose.hipsOffset = {0.0f, -0.002f * (1.0f + Wave(t, kLength / 2.0f)), 0.0f};
  pose[Joint::Hips] = Turn(0.0f, 0.0f, 1.0f * Wave(t, kLength));
  pose[Joint::Spine] = Turn(0.0f, 3.0f, -1.5f);
  pose[Joint::Chest] = Turn(-1.0f * Wave(t, kLength / 2.0f), 3.0f, -1.5f);
  pose[Joint::Head] =
      Turn(2.0f * Wave(t, kLength / 2.0f, 0.4f), -4.0f, 7.0f + 1.5f * Wave(t, kLength));
  RelaxArms(pose, 0.0f);
  solver.PlantFeet(pose);
  // The right hand up beside the head, palm forward, waving from the elbow; the shoulder
  // lifts with it.
  pose[Joint::RightShoulder] = Turn(0.0f, 0.0f, -10.0f);
  // The shoulder is already lifted here, so Reach works from its final position.
  solver.Reach(pose, false, {-0.30f, 1.40f, 0.07f}, {-1.0f, -0.6f, -0.4f}, {-0.05f, 1.0f, 0.1f},
               {0.0f, 0.0f, 1.0f});
  const float swing = Wave(t, kWave);
  // These turns are added after Reach and so swing the arm about the pose it found; calling Reach
  // later would aim the arm at its target again.
  solver.TurnInModel(pose, Joint::RightLowerArm,
                     glm::angleAxis(glm::radians(18.0f * swing), glm::vec3(0, 0, 1)));
  // The hand trails the forearm by 0.8 radians, about a tenth of a second, like a loose wrist.
  solver.TurnInModel(
      pose, Joint::RightHand,
      glm::angleAxis(glm::radians(12.0f * Wave(t, kWave, -0.8f)), glm::vec3(0, 0, 1)));
  return pose;
}

Pose Listening(const PoseSolver& solver, float t) {
  constexpr float kLength = 2.0f;
  Pose pose;
  // Runs from 0 to 1 and back every second, giving two nods in a clip; the head's pitch below goes
  // from -3 to 3 degrees.
  const float nod = 0.5f - 0.5f * std::cos(kTau * t / (kLength / 2.0f));
  pose[Joint::Hips] = Turn(1.0f, 0.0f, 0.6f * Wave(t, kLength));
  // A small lean: the camera looks down on the figure, and a deeper one hides the face.
  pose[Joint::Spine] = Turn(2.0f, 0.0f, 0.0f);
  pose[Joint::Chest] = Turn(2.0f + 0.6f * Wave(t, kLength), 0.0f, 0.0f);
  pose[Joint::Neck] = Turn(-1.0f, 0.0f, 2.0f);
  pose[Joint::Head] = Turn(-3.0f + 6.0f * nod, -5.0f, 9.0f);
  RelaxArms(pose, 0.0f);
  solver.PlantFeet(pose);
  // Hands loosely together in front.
  solver.Reach(pose, true, {0.05f, 0.86f, 0.17f}, {1.0f, -0.3f, -0.6f}, {-0.6f, -0.5f, 0.3f},
               {-0.2f, 0.1f, -1.0f});
  solver.Reach(pose, false, {-0.05f, 0.86f, 0.17f}, {-1.0f, -0.3f, -0.6f}, {0.6f, -0.5f, 0.3f},
               {0.2f, 0.1f, -1.0f});
  return pose;
}

// Solves the pose twice, because each hand depends on joints placed before it: the right hand on
// the turned head, and the left on the right elbow.
Pose Thinking(const PoseSolver& solver, const Skeleton& skeleton, float t) {
  constexpr float kLength = 3.0f;
  Pose pose;
  pose[Joint::Hips] = Turn(0.0f, 0.0f, -1.0f + 0.8f * Wave(t, kLength));
  pose[Joint::Spine] = Turn(-1.0f, -3.0f, 1.5f);
  pose[Joint::Chest] = Turn(-2.0f + 0.8f * Wave(t, kLength / 2.0f), -4.0f, 1.0f);
  // Looking up and aside.
  pose[Joint::Neck] = Turn(-4.0f, 5.0f, 0.0f);
  pose[Joint::Head] =
      Turn(-9.0f + 1.5f * Wave(t, kLength, 0.7f), 14.0f + 3.0f * Wave(t, kLength), -6.0f);
  RelaxArms(pose, 0.0f);
  solver.PlantFeet(pose);
  // The right hand's tip rests under the chin, wherever the head has turned it.
  const auto placed = solver.Solve(pose);
  const auto& head = placed[Index(Joint::Head)];
  const glm::vec3 chinBind{0.0f, layout::kChinY + 0.005f, 0.105f};
  // Takes the chin's bind offset from the head joint, turns it with the head and adds it to the
  // head's posed position.
  const glm::vec3 chin =
      head.position + head.rotation * (chinBind - skeleton.Position(Joint::Head));
  const glm::vec3 handDirection = glm::normalize(glm::vec3(0.15f, 1.0f, -0.2f));
  const glm::vec3 tip = chin + glm::vec3(0.0f, -0.012f, 0.018f);
  // Reach takes a wrist position, so the target is one hand's length back from the fingertip.
  solver.Reach(pose, false, tip - handDirection * layout::kHandLength, {-0.3f, -1.0f, 0.2f},
               handDirection, {0.3f, 0.0f, -1.0f});
  // The left forearm across the waist holds the right elbow.
  const glm::vec3 elbow = solver.Solve(pose)[Index(Joint::RightLowerArm)].position;
  // The elbow comes from a fresh Solve, since `placed` was computed before the right arm was
  // raised.
  solver.Reach(pose, true, elbow + glm::vec3(0.07f, -0.03f, 0.05f), {1.0f, -0.6f, -0.2f},
               {-1.0f, 0.1f, 0.15f}, {0.0f, 1.0f, 0.2f});
  return pose;
}

Pose Speaking(const PoseSolver& solver, float t) {
  constexpr float kLength = 2.5f;
  constexpr float kBeat = kLength / 2.0f;
  Pose pose;
  // The sum 1 + Wave lies between 0 and 2, so the hips only sink, by up to 3 mm, and the planted
  // legs are not asked to stretch upwards. PreIdle's bob works the same way.
  pose.hipsOffset = {0.0f, -0.0015f * (1.0f + Wave(t, kLength / 3.0f)), 0.0f};
  pose[Joint::Hips] = Turn(0.0f, 2.0f * Wave(t, kLength), 0.8f * Wave(t, kLength, 1.0f));
  pose[Joint::Spine] = Turn(1.0f, 0.0f, 0.0f);
  pose[Joint::Chest] = Turn(1.5f * Wave(t, kBeat), 4.0f * Wave(t, kLength, 0.5f), 0.0f);
  pose[Joint::Head] =
      Turn(2.5f * Wave(t, kLength / 3.0f), 6.0f * Wave(t, kLength), 3.0f * Wave(t, kLength, 1.0f));
  RelaxArms(pose, 0.0f);
  solver.PlantFeet(pose);
  // The shoulders come forward with the arms.
  pose[Joint::LeftShoulder] = Turn(0.0f, -8.0f, -3.0f);
  pose[Joint::RightShoulder] = Turn(0.0f, 8.0f, 3.0f);
  // Open hands, palms up, rising and falling in turn.
  for (bool left : {true, false}) {
    const float side = left ? 1.0f : -1.0f;
    // An offset of 2.5 radians is about 0.4 of a cycle, so one hand rises roughly as the other
    // falls without mirroring it exactly.
    const float beat = Wave(t, kBeat, left ? 0.0f : 2.5f);
    const float spread = Wave(t, kLength, left ? 0.0f : 1.5f);
    // The wrists move between heights 0.90 and 1.00 and between 0.17 and 0.23 out from the middle.
    const glm::vec3 wrist{side * (0.2f + 0.03f * spread), 0.95f + 0.05f * beat,
                          0.21f + 0.02f * beat};
    solver.Reach(pose, left, wrist, {side * 0.3f, -1.0f, -0.4f}, {side * 0.4f, 0.15f, 1.0f},
                 {side * 0.3f, 1.0f, 0.1f});
  }
  return pose;
}

}  // namespace

// The lambdas refer to the local solver, which is fine because Sample calls them before it returns
// and keeps none of them in the clip.
std::vector<AnimationClip> CompanionClips::All(const Skeleton& skeleton) {
  const PoseSolver solver(skeleton);
  std::vector<AnimationClip> clips;
  clips.push_back(
      ClipSampler::Sample("PreIdle", 2.5f, [&](float t) { return PreIdle(solver, t); }));
  clips.push_back(ClipSampler::Sample("Idle", 4.0f, [&](float t) { return Idle(solver, t); }));
  clips.push_back(
      ClipSampler::Sample("Listening", 2.0f, [&](float t) { return Listening(solver, t); }));
  clips.push_back(ClipSampler::Sample("Thinking", 3.0f,
                                      [&](float t) { return Thinking(solver, skeleton, t); }));
  clips.push_back(
      ClipSampler::Sample("Speaking", 2.5f, [&](float t) { return Speaking(solver, t); }));
  return clips;
}

}  // namespace modelgen
