#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedModel.h"

using namespace platform;

namespace {

constexpr const char* kController = R"({
  "parameters": [{"name": "State", "default": 0}],
  "layers": [{"name": "Base", "defaultState": "Rest",
    "states": [{"name": "Rest", "length": 2}, {"name": "Reach", "length": 1}],
    "transitions": [{"from": "Rest", "to": "Reach", "duration": 1.0,
      "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]}]}]
})";

// A two-joint arm: a shoulder at the origin and a hand one unit along x. "Rest" holds the arm
// along x; "Reach" turns the shoulder a quarter turn about z over its second, so the hand goes
// from (1, 0, 0) to (0, 1, 0).
std::shared_ptr<SkinnedModel> Arm() {
  auto model = std::make_shared<SkinnedModel>();
  Skeleton::Joint shoulder;
  shoulder.name = "Shoulder";
  Skeleton::Joint hand;
  hand.name = "Hand";
  hand.parent = 0;
  hand.rest.translation = {1, 0, 0};
  model->skeleton = Skeleton({shoulder, hand});
  const auto turn = [](float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    return glm::vec4(q.x, q.y, q.z, q.w);
  };
  AnimationClip::Channel still{0, AnimationClip::Path::Rotation, false, {0, 2}, {turn(0), turn(0)}};
  AnimationClip::Channel reach{
      0, AnimationClip::Path::Rotation, false, {0, 1}, {turn(0), turn(90)}};
  model->clips = {std::make_shared<AnimationClip>("Rest", 2.0f, std::vector{still}),
                  std::make_shared<AnimationClip>("Reach", 1.0f, std::vector{reach})};
  return model;
}

glm::vec3 HandOf(const Skeleton& skeleton, const Pose& pose) {
  std::vector<glm::mat4> matrices;
  skeleton.ModelMatrices(pose, matrices);
  return glm::vec3(matrices[1][3]);
}

class AnimatorClips : public ::testing::Test {
 protected:
  void SetUp() override {
    animator = &loop.Scenes().CreateObject("arm").AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(kController, "test"));
    model = Arm();
    animator->SetClips(model);
  }
  // A 60 Hz frame as the loop makes it from 1/60 s: rounded up to the next nanosecond.
  const int64_t kFrame = Time::SecondsToFrameNanos(1.0 / 60);

  FrameLoop loop;
  Animator* animator = nullptr;
  std::shared_ptr<SkinnedModel> model;
};

}  // namespace

// A state plays its clip at its normalized time: half-way through "Reach" the hand has turned
// 45°; a state's clip loops with the state.
TEST_F(AnimatorClips, AStatePlaysItsClipAtItsNormalizedTimeLooping) {
  Pose pose;
  ASSERT_TRUE(animator->SamplePose(pose));
  EXPECT_NEAR(HandOf(model->skeleton, pose).x, 1.0f, 1e-5f);
  animator->CrossFade("Reach", 0.0f);
  loop.StepNanos(kFrame);  // the cross-fade of no length ends on this step
  EXPECT_EQ(animator->GetCurrentStateName(0), "Reach");
  animator->StepNanos(500'000'000 - kFrame);
  ASSERT_TRUE(animator->SamplePose(pose));
  EXPECT_NEAR(HandOf(model->skeleton, pose).x, std::cos(glm::radians(45.0f)), 1e-4f);
  EXPECT_NEAR(animator->CurrentClipPlay().normalizedTime, 0.5f, 1e-6f);
  animator->StepNanos(1'000'000'000);
  EXPECT_NEAR(animator->CurrentClipPlay().normalizedTime, 0.5f, 1e-6f);
}

// Mid-transition the pose lies between the two states' poses by the transition's weight (the
// shoulder's rotations blended along the arc, so the hand stays on the circle), and a 1 s
// transition ends exactly on the 60th frame at 60 frames a second.
TEST_F(AnimatorClips, ATransitionBlendsThePosesByItsWeightAndEndsOnItsLastFrame) {
  animator->SetInteger("State", 1);
  for (int frame = 1; frame <= 30; ++frame) {
    loop.StepNanos(kFrame);
  }
  ASSERT_TRUE(animator->IsInTransition(0));
  const Animator::ClipPlay play = animator->CurrentClipPlay();
  EXPECT_EQ(play.clip, "Rest");
  EXPECT_EQ(play.nextClip, "Reach");
  EXPECT_NEAR(play.weight, 0.5f, 0.02f);
  // "Reach" is at its own time by then: the shoulder turned about 90° × 29/60 there, 0 in
  // "Rest"; the blend lies half-way along the arc.
  Pose pose;
  ASSERT_TRUE(animator->SamplePose(pose));
  const glm::vec3 hand = HandOf(model->skeleton, pose);
  const float reachDegrees = 90.0f * play.nextNormalizedTime;
  const float expected = glm::radians(reachDegrees * play.weight);
  EXPECT_NEAR(hand.x, std::cos(expected), 1e-3f);
  EXPECT_NEAR(hand.y, std::sin(expected), 1e-3f);
  EXPECT_NEAR(glm::length(hand), 1.0f, 1e-4f);

  for (int frame = 31; frame <= 59; ++frame) {
    loop.StepNanos(kFrame);
    ASSERT_TRUE(animator->IsInTransition(0)) << "frame " << frame;
  }
  loop.StepNanos(kFrame);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(animator->GetCurrentStateName(0), "Reach");
}

// Without clips there is no pose to give; a state whose clip the model lacks holds the rest pose.
TEST_F(AnimatorClips, NoClipsNoPoseAndAStateWithoutAClipHoldsTheRestPose) {
  animator->SetClips(nullptr);
  Pose pose;
  EXPECT_FALSE(animator->SamplePose(pose));
  EXPECT_EQ(animator->CurrentClipPlay().clip, "");
  model->clips.pop_back();
  animator->SetClips(model);
  animator->CrossFade("Reach", 0.0f);
  loop.StepNanos(kFrame);
  ASSERT_TRUE(animator->SamplePose(pose));
  EXPECT_NEAR(HandOf(model->skeleton, pose).x, 1.0f, 1e-5f);
  EXPECT_EQ(animator->CurrentClipPlay().clip, "");
}
