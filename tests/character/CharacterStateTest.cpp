/*
 * Checks how requests for a character state reach the animator. A request goes from
 * BehaviourController to CharacterStateController, which records the state and either writes the
 * animator's "State" parameter or starts a cross-fade. Two timers also change the state: one ends
 * PreIdle after 5 s, the other asks for Idle every 10 s unless a chat is on. Time is counted in
 * frames of 1/60 s, and the CharacterScene constructor has already run the first one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CharacterScene.h"
#include "character/BehaviourController.h"
#include "character/CharacterStateController.h"
#include "character/IdleBehaviorController.h"
#include "platform/os/OsServices.h"

using namespace app;
using namespace app::testing;
using State = CharacterStateController::CharacterState;

namespace {

// One row of the switch table: path brings a fresh character to the starting state, then the
// request for target is measured alone. writtenParameter and crossFadeTo are never both set, since
// a switch does one or the other, or neither when the state is already current.
struct SwitchCase {
  const char* name;
  std::vector<State> path;  // requests that bring the character to the starting state
  State target;
  const char* logLine;
  std::optional<int> writtenParameter;  // none: "State" is not written
  const char* crossFadeTo;              // null: no cross-fade
  // Value of "State" after the switch. It can lag behind the real state, because a cross-fade
  // leaves it alone: Listening to Speaking keeps 2, although a written Speaking is 4.
  int parameterAfter;
  const char* animatorEndsIn;
};

// PreIdle and Idle are start states, the others final ones. A start state is entered by writing
// the parameter, and so is a final state when the character comes from a start state; final to
// final is a cross-fade. The last row chains two cross-fades, so the parameter still holds the 2
// of Listening while the character is Thinking.
const SwitchCase kSwitchCases[] = {
    {"SameStartState",
     {},
     State::PreIdle,
     "状态 PreIdle 已经是当前状态，跳过切换",
     {},
     nullptr,
     0,
     "PreIdle"},
    {"SameFinalState",
     {State::Listening},
     State::Listening,
     "状态 Listening 已经是当前状态，跳过切换",
     {},
     nullptr,
     2,
     "Listening"},
    {"PreIdleToIdle", {}, State::Idle, "切换到起始状态: Idle", 1, nullptr, 1, "Idle"},
    {"FinalToPreIdle",
     {State::Speaking},
     State::PreIdle,
     "切换到起始状态: PreIdle",
     0,
     nullptr,
     0,
     "PreIdle"},
    {"FinalToIdle", {State::Thinking}, State::Idle, "切换到起始状态: Idle", 1, nullptr, 1, "Idle"},
    {"PreIdleToListening",
     {},
     State::Listening,
     "从 PreIdle 切换到最终状态: Listening",
     2,
     nullptr,
     2,
     "Listening"},
    {"IdleToSpeaking",
     {State::Idle},
     State::Speaking,
     "从 Idle 切换到最终状态: Speaking",
     4,
     nullptr,
     4,
     "Speaking"},
    {"ListeningToSpeaking",
     {State::Listening},
     State::Speaking,
     "当前状态 Listening 直接切换到 Speaking，需要平滑切换",
     {},
     "Speaking",
     2,
     "Speaking"},
    {"SpeakingToThinkingAfterACrossFade",
     {State::Listening, State::Speaking},
     State::Thinking,
     "当前状态 Speaking 直接切换到 Thinking，需要平滑切换",
     {},
     "Thinking",
     2,
     "Thinking"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in SwitchCase's namespace;
// without it a failure would print the raw bytes of the row.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class SwitchState : public ::testing::TestWithParam<SwitchCase> {};

}  // namespace

TEST_P(SwitchState, WritesTheParameterOrCrossFadesAsTheTableSays) {
  const SwitchCase& c = GetParam();
  CharacterScene scene;
  auto& o = scene.objects;
  // Half a second per step lets the animator settle. The longest row runs about 2 s in all, well
  // under the 5 s after which PreIdle would turn into Idle by itself.
  for (State step : c.path) {
    o.behaviourController->SetCharacterState(step);
    scene.Frames(30);
  }
  // The steps of the path write and cross-fade too, so the checks compare differences from here.
  const auto writesBefore = o.animator->ParameterWriteCount();
  const auto fadesBefore = o.animator->CrossFadeCount();
  // Read before the switch, because the cross-fade lasts a fifth of the length of the state being
  // left.
  const float leftLength = o.animator->GetCurrentStateInfo(0).length;
  // Drops the messages of the path, so that the expected line can come from the measured switch
  // alone.
  scene.log->Clear();

  o.behaviourController->SetCharacterState(c.target);

  EXPECT_TRUE(scene.log->Contains(c.logLine));
  EXPECT_EQ(o.stateController->GetCurrentState(), c.target);
  // Tests whether the optional is set, not its value: the 0 written in FinalToPreIdle counts as a
  // write.
  EXPECT_EQ(o.animator->ParameterWriteCount() - writesBefore, c.writtenParameter ? 1u : 0u);
  EXPECT_EQ(o.animator->CrossFadeCount() - fadesBefore, c.crossFadeTo ? 1u : 0u);
  if (c.crossFadeTo != nullptr) {
    EXPECT_EQ(o.animator->GetNextStateName(0), c.crossFadeTo);
    EXPECT_FLOAT_EQ(o.animator->TransitionDuration(0), 0.2f * leftLength);
  }
  EXPECT_EQ(o.animator->GetInteger("State"), c.parameterAfter);

  // The controller's own transitions must leave a cross-faded state alone.
  scene.Frames(60);
  EXPECT_EQ(o.animator->GetCurrentStateName(0), c.animatorEndsIn);
  EXPECT_EQ(o.animator->GetInteger("State"), c.parameterAfter);
}

// The name becomes part of the test's name, so each row needs its own, made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SwitchState, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CharacterStateController, AValueOutsideTheStatesIsLoggedAndIgnored) {
  CharacterScene scene;
  auto& o = scene.objects;
  o.stateController->SwitchState(static_cast<State>(7));
  o.stateController->SwitchState(static_cast<State>(-1));
  // The request is logged before it is rejected, so the message appears although neither the state
  // nor the animator changes.
  EXPECT_TRUE(scene.log->Contains(" CharacterStateController 切换状态为：7"));
  EXPECT_TRUE(scene.log->Contains(" CharacterStateController 切换状态为：-1"));
  EXPECT_EQ(o.stateController->GetCurrentState(), State::PreIdle);
  EXPECT_EQ(o.animator->ParameterWriteCount(), 0u);
  EXPECT_EQ(o.animator->CrossFadeCount(), 0u);
}

namespace {

// Frames until the controller ends the pre-idle period by writing Idle.
int FramesUntilIdle(CharacterScene& scene, int limit) {
  // Counts from 1, so the result is the number of frames run. The -1 at the limit makes the
  // callers' comparisons fail: 294 - 1 is 293, not 300.
  for (int frame = 1; frame <= limit; ++frame) {
    scene.Frames(1);
    if (scene.objects.animator->GetInteger("State") == 1) {
      return frame;
    }
  }
  return -1;
}

}  // namespace

TEST(CharacterStateController, PreIdleEndsAfterFiveSecondsAndNotBefore) {
  CharacterScene scene;  // its first frame counts
  auto& o = scene.objects;
  scene.Frames(293);  // 4.9 s
  EXPECT_EQ(o.animator->GetInteger("State"), 0);
  EXPECT_FALSE(scene.log->Contains("PreIdle 动画播放完成"));

  // Adding the 294 frames already run gives the count from the scene's start: 6 + 294 = 300
  // frames, which is 5 s.
  const int frame = FramesUntilIdle(scene, 10) + 294;
  EXPECT_EQ(frame, 300);
  EXPECT_TRUE(scene.log->Contains("PreIdle 动画播放完成"));
  EXPECT_EQ(o.stateController->GetCurrentState(), State::Idle);
  // The gathered time is cleared when the period runs out, so a later PreIdle gets its full 5 s.
  EXPECT_EQ(o.stateController->preIdleTime.ElapsedSeconds(), 0.0f);
  scene.Frames(30);
  EXPECT_EQ(o.animator->GetCurrentStateName(0), "Idle");
}

TEST(CharacterStateController, TimeOfAnEarlierPreIdlePeriodCountsTowardTheNext) {
  CharacterScene scene;
  auto& o = scene.objects;
  scene.Frames(179);  // 3 s with the first frame
  o.behaviourController->SetCharacterState(State::Listening);
  scene.Frames(120);  // the parameter is not 0: no time gathers
  o.behaviourController->SetCharacterState(State::PreIdle);

  // 180 frames of the first period plus 120 make the 300 of 5 s. A timer cleared by the Listening
  // request would need 300 more and hit the limit of 200.
  const int frame = FramesUntilIdle(scene, 200);
  EXPECT_EQ(frame, 120);
}

TEST(IdleBehaviorController, AsksForIdleEveryIntervalUnlessChatting) {
  CharacterScene scene;
  auto& o = scene.objects;
  const char* kRequest = "----IdleBehaviorController---HandleIdleAction";
  scene.Frames(359);  // 6 s: PreIdle has become Idle
  o.behaviourController->SetCharacterState(State::Listening);

  // The idle timer has run since the scene began and a state request does not restart it: 360 +
  // 239 = 599 frames, one short of 10 s.
  scene.Frames(239);  // 10 s less a frame
  EXPECT_EQ(scene.log->Count(kRequest), 0u);
  scene.Frames(1);
  EXPECT_EQ(scene.log->Count(kRequest), 1u);
  // The idle request overrides Listening and goes the same way as other requests, down to the
  // parameter.
  EXPECT_EQ(o.stateController->GetCurrentState(), State::Idle);
  EXPECT_EQ(o.animator->GetInteger("State"), 1);

  scene.Frames(599);
  EXPECT_EQ(scene.log->Count(kRequest), 1u);
  scene.Frames(1);
  EXPECT_EQ(scene.log->Count(kRequest), 2u);

  o.idleBehaviour->SetChatting(true);
  scene.Frames(1200);
  EXPECT_EQ(scene.log->Count(kRequest), 2u);

  // The chat now spans 1500 frames, two and a half intervals. A timer that had kept running would
  // be due after 300 more frames instead of the 600 expected below.
  scene.Frames(300);
  o.idleBehaviour->SetChatting(false);  // the timer restarts from 0
  scene.Frames(599);
  EXPECT_EQ(scene.log->Count(kRequest), 2u);
  scene.Frames(1);
  EXPECT_EQ(scene.log->Count(kRequest), 3u);
}

TEST(BehaviourController, RequestsWithoutAStateMachineAreDropped) {
  // Declared before the loop so that it is destroyed after it and still catches what the loop logs
  // while closing down.
  LogCapture log;
  platform::FrameLoop loop;
  platform::SceneObject& bare = loop.Scenes().CreateObject("mirra_ai_pro");
  auto& behaviour = bare.AddComponent<BehaviourController>();
  loop.Step(kFrame);

  behaviour.SetCharacterState(State::Listening);
  EXPECT_TRUE(log->Contains("设置角色状态：Listening"));
  EXPECT_TRUE(log->Contains("状态机组件为空"));
  EXPECT_FALSE(log->Contains("状态机组件不为空"));
  // Nothing may reach a state controller, as this object has none.
  EXPECT_FALSE(log->Contains("CharacterStateController"));

  // An idle timer with nobody to ask keeps running.
  auto& idle = loop.Scenes().CreateObject("loose").AddComponent<IdleBehaviorController>();
  idle.idleInterval = 0.1f;
  const char* kRequest = "----IdleBehaviorController---HandleIdleAction";
  // 0.1 s is 6 frames, so 11 frames complete one interval and the twelfth completes the second.
  for (int i = 0; i < 11; ++i) {
    loop.Step(kFrame);
  }
  EXPECT_EQ(log->Count(kRequest), 1u);
  loop.Step(kFrame);
  EXPECT_EQ(log->Count(kRequest), 2u);
}

TEST(CharacterStateController, WithoutAnAnimatorStatesAreStillRecorded) {
  LogCapture log;
  platform::FrameLoop loop;
  auto& controller = loop.Scenes().CreateObject("figure").AddComponent<CharacterStateController>();
  loop.Step(kFrame);

  controller.SwitchState(State::Listening);
  // From a final state this would be a cross-fade, so the two calls take both ways to the animator
  // while there is none.
  controller.SwitchState(State::Speaking);
  loop.Step(kFrame);
  EXPECT_TRUE(log->Contains("Animator 未绑定！"));
  EXPECT_EQ(controller.GetCurrentState(), State::Speaking);
}

TEST(BehaviourController, DeveloperKeysAskForTheirStates) {
  CharacterScene scene;
  auto& o = scene.objects;
  platform::KeyState& keys = scene.services.Os().Keys();
  // PreIdle comes last because the character starts in it; asked for first, it would change
  // nothing and prove nothing.
  const std::pair<platform::Key, State> kKeys[] = {{platform::Key::B, State::Listening},
                                                   {platform::Key::C, State::Thinking},
                                                   {platform::Key::D, State::Speaking},
                                                   {platform::Key::A, State::PreIdle}};
  for (const auto& [key, state] : kKeys) {
    keys.Press(key);
    scene.Frames(1);
    // Called by hand while the key is still down; the release afterwards keeps the next round to a
    // single key.
    o.behaviourController->HandleInput();
    keys.Release(key);
    EXPECT_EQ(o.stateController->GetCurrentState(), state);
  }
}
