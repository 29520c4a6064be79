/*
 * Checks single tweens driven by a frame loop on a virtual clock: end values, completion frames,
 * delays, pauses, kills, loops, targets, time scale and coroutines that wait for a tween. A test
 * attaches callbacks, plays the tween, steps a known number of frames and compares the value or
 * the frame number, so real time plays no part. Completing and ending are kept apart: a tween
 * killed halfway ends, and wakes those waiting for it, without calling its completion callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ValueTween.h"
#include "platform/tween/WaitForCompletion.h"

using namespace platform;

namespace {

class TweenTest : public TweenFixture {};

// Adds nothing to Component; it only gives the coroutine tests an owner to start and stop routines
// on.
class Host : public Component {};

}  // namespace

TEST_F(TweenTest, EasesOutQuadWhenNoEasingIsGiven) {
  // Built directly because the fixture's helpers set a linear easing. Halfway, out-quad gives 1 -
  // 0.5 * 0.5 = 0.75.
  auto tween = FloatTween::FromTo([this](const float& v) { value = v; }, 0, 1, 1);
  EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
  tween->Play();
  Step(30);  // 0.5 s
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, WritesExactlyItsEndValueOnItsLastUpdateAndCompletesAfterIt) {
  // Frames of 1/7 s never land on 0.25 s, and 0.3 + (0.1 - 0.3) * 1 is not 0.1 in floats.
  std::vector<float> writes;
  float lastWriteAtCompletion = -1;
  auto tween = FloatTween::FromTo([&](const float& v) { writes.push_back(v); }, 0.3f, 0.1f, 0.25f);
  // Records the latest write as seen from inside the callback. If completion came before the final
  // write, this would hold an earlier value instead of 0.1.
  tween->SetEase(Ease::InOutBack).OnComplete([&] { lastWriteAtCompletion = writes.back(); });
  tween->Play();
  loop.Step(1.0 / 7);
  loop.Step(1.0 / 7);
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(writes.back(), 0.1f);
  EXPECT_EQ(lastWriteAtCompletion, 0.1f);
  const size_t count = writes.size();
  loop.Step(1.0 / 7);
  EXPECT_EQ(writes.size(), count) << "a completed tween writes nothing more";
}

TEST_F(TweenTest, CompletesInTheFrameItsDurationHasPassed) {
  int completedAt = 0;
  // The returned pointer is not kept, so this also relies on a playing tween being held by
  // something other than its caller.
  Linear(0, 1, 0.25f)->OnComplete([&] { completedAt = frame; }).Play();
  Step(20);
  // 15 frames of 16,666,667 ns are the first to reach 0.25 s.
  EXPECT_EQ(completedAt, 15);
}

TEST_F(TweenTest, FromCurrentReadsTheValueWhenItStartsAfterItsDelay) {
  value = 2;
  auto tween = FromCurrent(10, 1);
  std::vector<int> writeFrames;
  tween->OnUpdate([&] { writeFrames.push_back(frame); });
  tween->SetDelay(0.5f).Play();
  Step(10);
  value = 4;  // changed after the tween was built, before it starts
  // Frame 29, one short of the 0.5 s delay.
  Step(19);
  EXPECT_TRUE(writeFrames.empty()) << "nothing is written during the delay";
  EXPECT_EQ(value, 4);
  Step(1);  // 0.5 s
  ASSERT_EQ(writeFrames, std::vector<int>{30});
  // The start is 4, not the 2 from when the tween was built. Its first write happens with no time
  // elapsed, so the value stays 4 in that frame, and halfway it is 4 + (10 - 4) / 2 = 7.
  EXPECT_EQ(tween->StartValue(), 4);
  EXPECT_EQ(value, 4);
  Step(30);  // halfway
  EXPECT_NEAR(value, 7, 1e-4f);
  Step(30);
  EXPECT_EQ(value, 10);
  EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndCallsNothing) {
  bool completed = false;
  bool ended = false;
  auto tween = Linear(0, 1, 1);
  tween->OnComplete([&] { completed = true; }).Play();
  tween->AddEndListener([&] { ended = true; });
  Step(30);
  const float halfway = value;
  // Attached only now, after 30 frames of normal writes, so that any write from here on, including
  // one made by Kill itself, fails the test.
  tween->OnUpdate([&] { ADD_FAILURE() << "written after kill"; });
  tween->Kill();
  Step(60);
  EXPECT_EQ(value, halfway);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_FALSE(tween->IsComplete());
  EXPECT_TRUE(ended) << "waiters learn that it ended";
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndCallsCompletionOnce) {
  int completions = 0;
  auto tween = Linear(0, 1, 1);
  tween->OnComplete([&] { ++completions; }).Play();
  Step(10);
  tween->Kill(true);
  Step(60);
  // Killing a finished tween again has no effect; the completion count stays at 1.
  tween->Kill(true);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenTest, PauseStopsTheClockUntilPlayResumes) {
  auto tween = Linear(0, 1, 1);
  tween->Play();
  Step(15);
  tween->Pause();
  // Longer than the whole tween, so a clock that kept running would have brought the value to 1.
  // The 15 frames before the pause and the 45 after it add up to the full second.
  Step(100);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  tween->Play();
  Step(45);
  EXPECT_EQ(value, 1);
}

struct LoopCase {
  const char* name;
  LoopType type;
  int count;
  float at1_25s;
  float end;
  // One loop lasts 60 frames, so this is 60 times the loop count, with a count of 0 taken as 1.
  int completeFrame;
};

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RunTheirLoopsAndEndOnTheLastLoopsEnd) {
  const LoopCase c = GetParam();
  int completedAt = 0;
  auto tween = Linear(0, 10, 1);
  tween->SetLoops(c.count, c.type).OnComplete([&] { completedAt = frame; }).Play();
  Step(75);
  EXPECT_NEAR(value, c.at1_25s, 1e-4f);
  // 275 frames in all, well past the longest case at 180, so a value that moved after completion
  // would show.
  Step(200);
  EXPECT_EQ(value, c.end);
  EXPECT_EQ(completedAt, c.completeFrame);
}

// An even number of yoyo loops ends at 0, an odd number at 10. Incremental starts each loop where
// the previous one ended, so at 1.25 s it is at 10 + 2.5 and three loops end at 30. The zero-count
// case is over at frame 60 and simply holds 10 at frame 75.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenLoops,
    ::testing::Values(LoopCase{"RestartTwice", LoopType::Restart, 2, 2.5f, 10, 120},
                      LoopCase{"YoyoTwice", LoopType::Yoyo, 2, 7.5f, 0, 120},
                      LoopCase{"YoyoThrice", LoopType::Yoyo, 3, 7.5f, 10, 180},
                      LoopCase{"IncrementalTwice", LoopType::Incremental, 2, 12.5f, 20, 120},
                      LoopCase{"IncrementalThrice", LoopType::Incremental, 3, 12.5f, 30, 180},
                      LoopCase{"ZeroCountsAsOne", LoopType::Restart, 0, 10, 10, 60}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilKilledWithCompleting) {
  bool completed = false;
  auto tween = Linear(0, 10, 1);
  tween->SetLoops(Tween::kEndless, LoopType::Yoyo).OnComplete([&] { completed = true; }).Play();
  Step(600 + 15);  // 10.25 s: loop 10, running forwards
  EXPECT_NEAR(value, 2.5f, 1e-3f);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_FALSE(completed);
  // An endless tween has no last loop to jump to, so the current one supplies the end value. Here
  // that loop runs forwards, hence 10.
  tween->Kill(true);
  EXPECT_EQ(value, 10) << "the end of the loop it was in";
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweensAndThoseInSequences) {
  // These two serve only as identities: a tween's target is matched by address, and the numbers
  // themselves are not used.
  int elementA = 0;
  int elementB = 0;
  float a1 = 0, a2 = 0, b = 0;
  auto set = [](float& slot) { return [&slot](const float& v) { slot = v; }; };
  auto tweenA1 = FloatTween::FromTo(set(a1), 0, 1, 1);
  auto tweenA2 = FloatTween::FromTo(set(a2), 0, 1, 1);
  auto tweenB = FloatTween::FromTo(set(b), 0, 1, 1);
  tweenA1->SetTarget(&elementA).Play();
  // Not played on its own; the sequence drives it. The count of 2 below shows that killing by
  // target also finds tweens nested in a sequence.
  tweenA2->SetTarget(&elementA);
  tweenB->SetTarget(&elementB).Play();
  auto sequence = Sequence::Create();
  sequence->Insert(0, tweenA2).Play();
  Step(30);

  EXPECT_EQ(Tween::KillByTarget(&elementA), 2);
  const float a1Then = a1, a2Then = a2;
  Step(60);
  EXPECT_EQ(a1, a1Then);
  EXPECT_EQ(a2, a2Then);
  EXPECT_EQ(b, 1);
  // The sequence keeps its length of 1 s although the only tween in it is gone, and 90 frames have
  // passed by now.
  EXPECT_TRUE(sequence->IsComplete()) << "the sequence runs on without its killed tween";
  EXPECT_EQ(Tween::KillByTarget(&elementA), 0);
  EXPECT_EQ(Tween::KillByTarget(nullptr), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, unscaled = 0;
  FloatTween::FromTo([&](const float& v) { scaled = v; }, 0, 1, 1)->Play();
  FloatTween::FromTo([&](const float& v) { unscaled = v; }, 0, 1, 1)->SetUnscaledTime(true).Play();
  // Set while both tweens are already playing, so the scale has to be applied frame by frame and
  // not captured by Play.
  loop.GetTime().SetTimeScale(0);
  Step(60);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, VectorTweensMoveEveryComponentAndEndExactly) {
  glm::vec3 scale{0.5f};
  auto tween = Vec3Tween::To([&] { return scale; }, [&](const glm::vec3& v) { scale = v; },
                             glm::vec3(0.8f, 0.3f, 1.1f), 0.3f);
  tween->SetEase(Ease::OutBack).Play();
  // About half of the 0.3 s, where out-back is near 1.088: x is then roughly 0.5 + 0.3 * 1.088 =
  // 0.826, beyond its end of 0.8.
  Step(9);
  EXPECT_GT(scale.x, 0.8f) << "out-back overshoots";
  Step(9);
  EXPECT_EQ(scale, glm::vec3(0.8f, 0.3f, 1.1f));
}

TEST_F(TweenTest, ARoutineWaitingForATweenResumesRightAfterItsCompletion) {
  std::vector<std::string> journal;
  auto& host = loop.Scenes().CreateObject("host").AddComponent<Host>();
  // This frame comes before the tween starts, which is why its 15 frames end at frame 16.
  Step();
  auto tween = Linear(0, 1, 0.25f);
  tween->OnComplete([&] { journal.push_back("complete " + std::to_string(frame)); });
  // The lambda captures nothing and takes what it needs as parameters. Parameters are copied into
  // the coroutine, while captures would stay in the temporary lambda and be gone when the routine
  // resumes. The journal and the frame counter are passed by reference and must outlive the
  // routine.
  host.StartRoutine(
      [](std::shared_ptr<FloatTween> t, std::vector<std::string>& j, int& f) -> Routine {
        t->Play();
        co_await WaitForCompletion{t};
        j.push_back("resumed " + std::to_string(f));
        co_await WaitForCompletion{t};  // already finished: no wait
        j.push_back("again " + std::to_string(f));
      }(tween, journal, frame));
  Step(20);
  // All three entries share a frame, and their order shows that the completion callback runs
  // before the waiting routine goes on.
  EXPECT_EQ(journal, (std::vector<std::string>{"complete 16", "resumed 16", "again 16"}));
}

TEST_F(TweenTest, ARoutineWaitingForAKilledTweenResumesAndAStoppedOneDoesNot) {
  auto& host = loop.Scenes().CreateObject("host").AddComponent<Host>();
  Step();
  int resumed = 0;
  auto waitFor = [&](std::shared_ptr<Tween> t) {
    return host.StartRoutine([](std::shared_ptr<Tween> tw, int& r) -> Routine {
      co_await WaitForCompletion{tw};
      ++r;
    }(std::move(t), resumed));
  };
  auto killed = Linear(0, 1, 1);
  auto left = Linear(0, 1, 0.1f);
  killed->Play();
  left->Play();
  waitFor(killed);
  RoutineHandle stopped = waitFor(left);
  // Stops the routine, not the tween: the tween still finishes within the 20 frames, but nobody is
  // left to resume.
  host.StopRoutine(stopped);
  killed->Kill();
  Step(20);
  // The one resume comes from the killed tween, so a kill without completion is enough to release
  // a waiting routine.
  EXPECT_EQ(resumed, 1);
}
