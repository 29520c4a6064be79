/*
 * Checks the Animator's state machine with a small two-layer controller parsed from JSON and
 * advanced in quarter-second frames. A parameter write is only stored; the next Step tests the
 * transition conditions and starts a blend, and the current state changes when the blend ends.
 * CrossFade bypasses the conditions and begins its transition at once. The last test gives Parse
 * broken assets and looks for the reason in the captured log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/FrameLoop.h"
#include "platform/graphics/Animator.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

using namespace platform;

namespace {

// Walk and Run join Idle both ways on "Speed"; Jump is reached only by a cross-fade.
constexpr const char* kController = R"({
  "parameters": [{"name": "Speed", "default": 0}],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "length": 2}, {"name": "Walk", "length": 1},
                {"name": "Run", "length": 0.5}, {"name": "Jump", "length": 1}],
     "transitions": [
       {"from": "Idle", "to": "Walk", "duration": 0.5,
        "conditions": [{"parameter": "Speed", "mode": "equals", "value": 1}]},
       {"from": "Idle", "to": "Run", "duration": 0,
        "conditions": [{"parameter": "Speed", "mode": "greater", "value": 1}]},
       {"from": "Walk", "to": "Idle", "duration": 0,
        "conditions": [{"parameter": "Speed", "mode": "less", "value": 1}]}]},
    {"name": "Face", "states": [{"name": "Smile", "length": 1}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    animator = &loop.Scenes().CreateObject("body").AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(kController, "test"));
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // animator without checking its controller.
    ASSERT_NE(animator->Controller(), nullptr);
  }

  // Frames of 0.25 s, exact in binary, so transition ends fall on known frames.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      loop.Step(0.25);
    }
  }

  FrameLoop loop;
  // Owned by the scene object inside the loop, so it is valid only while that object exists.
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateOfEachLayer) {
  EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
  // The Face layer names no defaultState and starts in the first state it lists.
  EXPECT_EQ(animator->GetCurrentStateName(1), "Smile");
  // There is no layer 2; asking for it gives an empty name rather than an error.
  EXPECT_EQ(animator->GetCurrentStateName(2), "");
  EXPECT_EQ(animator->GetInteger("Speed"), 0);
}

TEST_F(AnimatorTest, AParameterWrittenNowActsFromTheNextStepAndTheStateChangesWhenTheBlendEnds) {
  animator->SetInteger("Speed", 1);
  EXPECT_FALSE(animator->IsInTransition(0));
  // The 0.5 s blend already advances in the step that starts it: 0.25 s after this frame, and 0.5
  // s after the next, when Walk becomes current.
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->GetNextStateName(0), "Walk");
  EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Walk");
  EXPECT_FALSE(animator->IsInTransition(0));

  animator->SetInteger("Speed", 0);
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");  // zero-length transition
  // 5 fails the "equals 1" condition towards Walk but meets "greater than 1", so Idle goes to Run,
  // in a single frame because that transition has zero duration.
  animator->SetInteger("Speed", 5);
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Run");
  EXPECT_EQ(animator->ParameterWriteCount(), 3u);
}

TEST_F(AnimatorTest, CrossFadeLastsItsFractionOfTheStateBeingLeft) {
  animator->CrossFade("Jump", 0.25f);  // a quarter of Idle's 2 s
  // 0.25 of Idle's 2 s is 0.5 s, known before any Step. The length of Jump, 1 s, would have given
  // 0.25 s. These values are exact in binary, so plain equality works.
  EXPECT_EQ(animator->TransitionDuration(0), 0.5f);
  EXPECT_EQ(animator->GetNextStateName(0), "Jump");
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Jump");
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Jump"));
  EXPECT_EQ(animator->CrossFadeCount(), 1u);

  // Jump has no way out on its parameter.
  animator->SetInteger("Speed", 1);
  // Speed 1 would lead from Idle to Walk. Four frames also cover Jump's full 1 s length, so
  // reaching the end of the state doesn't leave it either.
  Frames(4);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Jump");
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
  auto capture = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(capture);
  animator->SetInteger("Mood", 3);
  animator->CrossFade("Fly", 0.2f);
  // Removed before the expectations, so the shared Logger no longer refers to this local sink if
  // one of them fails.
  Logger::Instance().RemoveSink(capture);
  EXPECT_TRUE(capture->Contains("has no parameter Mood"));
  EXPECT_TRUE(capture->Contains("has no state Fly"));
  // Only writes to a declared parameter are counted.
  EXPECT_EQ(animator->ParameterWriteCount(), 0u);
  EXPECT_FALSE(animator->IsInTransition(0));
}

TEST(AnimatorController, InvalidAssetsAreRejectedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each asset breaks one rule: text cut short, a layer without states, a transition to an
  // undeclared state, a condition on an undeclared parameter, and a length of 0. The reasons are
  // matched as substrings of the logged message.
  const Case cases[] = {
      {"{", "parse error"},
      {R"({"layers": [{"name": "L", "states": []}]})", "has no states"},
      {R"({"layers": [{"states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "B"}]}]})",
       "has no state 'B'"},
      {R"({"layers": [{"states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A",
                            "conditions": [{"parameter": "X", "value": 1}]}]}]})",
       "no parameter 'X'"},
      {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})", "positive length"},
  };
  for (const Case& c : cases) {
    // A new sink for each case keeps a message from an earlier asset from satisfying a later
    // check.
    auto capture = std::make_shared<CaptureLogSink>();
    Logger::Instance().AddSink(capture);
    EXPECT_EQ(AnimatorController::Parse(c.json, "broken.json"), nullptr) << c.json;
    Logger::Instance().RemoveSink(capture);
    EXPECT_TRUE(capture->Contains("broken.json")) << c.json;
    EXPECT_TRUE(capture->Contains(c.reason)) << c.json;
  }
}
