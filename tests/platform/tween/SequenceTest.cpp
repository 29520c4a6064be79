/*
 * Checks how a sequence places tweens on one timeline and drives them through delays, nesting,
 * kills and loops. The tests build tweens with the fixture, add them to a sequence, play it and
 * step the loop in frames of 1/60 s, so 60 steps make one second. Results are read from the single
 * value that the fixture's tweens write, or from a journal of names and frame numbers that also
 * shows the order within a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ValueTween.h"

using namespace platform;

namespace {

class SequenceTest : public TweenFixture {
 protected:
  // Notes the frame of a tween's first write and of its completion.
  void Watch(const std::shared_ptr<Tween>& tween, const std::string& name) {
    // The flag lives inside the lambda, hence mutable: each watched tween has its own, and only
    // its first update is noted.
    tween->OnUpdate([this, name, done = false]() mutable {
      if (!done) {
        done = true;
        events.push_back(name + " starts " + std::to_string(frame));
      }
    });
    tween->OnComplete([this, name] { events.push_back(name + " ends " + std::to_string(frame)); });
  }

  std::vector<std::string> events;
};

}  // namespace

TEST_F(SequenceTest, InsertsIntervalsAndAFromCurrentTweenKeepTheirTimes) {
  auto fadeIn = Linear(0, 1, 1);
  auto fadeOut = FromCurrent(0, 1);
  value = 0.5f;  // what the later tween would read if it read when built
  int completions = 0;
  int completedAt = 0;
  auto sequence = Sequence::Create();
  // The timeline becomes fadeIn from 0 to 1 s, a pause until 2 s, then fadeOut until 3 s, which
  // gives the duration of 3 checked below.
  sequence->Insert(0, fadeIn).AppendInterval(1).Insert(2, fadeOut);
  sequence->OnComplete([&] {
    ++completions;
    completedAt = frame;
  });
  EXPECT_EQ(sequence->Duration(), 3);
  sequence->Play();

  Step(60);
  EXPECT_EQ(value, 1);
  Step(59);
  EXPECT_EQ(value, 1) << "the interval holds";
  // After 119 frames fadeOut has not been advanced at all, so it has not read its start value
  // either.
  EXPECT_EQ(fadeOut->Elapsed(), 0);
  Step(1);  // 2 s
  EXPECT_EQ(fadeOut->StartValue(), 1) << "it starts from the value the first tween left";
  Step(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  Step(30);  // 3 s
  EXPECT_EQ(value, 0);
  EXPECT_EQ(completedAt, 180);
  Step(60);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, AppendGoesAfterEverythingJoinBesideTheLastAndTheDelayBeforeAll) {
  auto first = Linear(0, 1, 1);
  auto joined = Linear(0, 1, 0.5f);
  auto appended = Linear(0, 1, 0.5f);
  Watch(first, "first");
  Watch(joined, "joined");
  Watch(appended, "appended");
  auto sequence = Sequence::Create();
  // The joined tween starts with the first one. The appended one waits for the end of everything
  // so far, 1 s, not for the joined tween's end at 0.5 s. With the delay of 30 frames added, the
  // starts fall on frames 30, 30 and 90.
  sequence->Append(first).Join(joined).Append(appended);
  sequence->SetDelay(0.5f);
  Watch(sequence, "sequence");
  sequence->Play();
  Step(150);
  // Order counts as well as frames: within one frame the tweens inside report before the sequence
  // that holds them, at the start and at the end.
  EXPECT_EQ(events,
            (std::vector<std::string>{"first starts 30", "joined starts 30", "sequence starts 30",
                                      "joined ends 60", "first ends 90", "appended starts 90",
                                      "appended ends 120", "sequence ends 120"}));
}

struct NestedCase {
  const char* name;
  bool wrapInSequence;  // as the presets do: a self-playing sequence of their own
};

class SelfPlayingInSequence : public TweenFixture,
                              public ::testing::WithParamInterface<NestedCase> {};

TEST_P(SelfPlayingInSequence, RunsOnceAtTheSequencesPace) {
  int completions = 0;
  auto tween = Linear(0, 1, 1);
  std::shared_ptr<Tween> placed = tween;
  if (GetParam().wrapInSequence) {
    auto inner = Sequence::Create();
    inner->Insert(0, tween);
    placed = inner;
  }
  // It is already playing on its own when it is inserted below. The sequence has to take it over,
  // or it would be advanced twice per frame and start before its place at 0.5 s.
  placed->OnComplete([&] { ++completions; }).Play();
  auto sequence = Sequence::Create();
  sequence->Insert(0.5f, placed).Play();
  EXPECT_TRUE(placed->IsNested());
  EXPECT_FALSE(placed->IsPlaying());

  Step(45);  // 0.75 s: 0.25 s into the placed tween
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  placed->Play();  // asking again changes nothing
  Step(45);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completions, 1);
  // 90 frames are 1.5 s, the insertion time of 0.5 s plus the tween's 1 s.
  EXPECT_TRUE(sequence->IsComplete());
  Step(60);
  EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelfPlayingInSequence,
                         ::testing::Values(NestedCase{"Tween", false},
                                           NestedCase{"SequenceOfItsOwn", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SequenceTest, KillWithoutCompletingStopsEveryTweenInItSilently) {
  auto inside = Linear(0, 1, 1);
  bool called = false;
  inside->OnComplete([&] { called = true; });
  auto sequence = Sequence::Create();
  // Both completion callbacks set the same flag, so a call from either the tween or the sequence
  // fails the test.
  sequence->Insert(0, inside).OnComplete([&] { called = true; }).Play();
  Step(30);
  const float then = value;
  sequence->Kill();
  Step(60);
  EXPECT_EQ(value, then);
  EXPECT_FALSE(called);
  EXPECT_FALSE(inside->IsActive());
}

TEST_F(SequenceTest, KillWithCompletingRunsEveryTweenToItsEndInOrder) {
  auto first = Linear(0, 1, 1);
  auto second = FromCurrent(5, 1);
  Watch(first, "first");
  Watch(second, "second");
  auto sequence = Sequence::Create();
  sequence->Append(first).Append(second);
  Watch(sequence, "sequence");
  sequence->Play();
  Step(30);
  // The second tween has not started yet at frame 30. Its start value of 1 shows that the first
  // was brought to its end before the second read the value; everything left to happen is then
  // reported in this same frame.
  sequence->Kill(true);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(second->StartValue(), 1);
  EXPECT_EQ(events,
            (std::vector<std::string>{"first starts 1", "sequence starts 1", "first ends 30",
                                      "second starts 30", "second ends 30", "sequence ends 30"}));
}

struct SequenceLoopCase {
  const char* name;
  LoopType type;
  float at1_25s;
  float end;
  // How often the tween inside completes over both loops of the sequence.
  int innerCompletions;
};

class SequenceLoops : public TweenFixture,
                      public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceLoops, RepeatTheirTweens) {
  const SequenceLoopCase c = GetParam();
  int inner = 0;
  int outer = 0;
  auto tween = Linear(0, 1, 1);
  tween->OnComplete([&] { ++inner; });
  auto sequence = Sequence::Create();
  sequence->Insert(0, tween).SetLoops(2, c.type).OnComplete([&] { ++outer; }).Play();
  // 75 frames are 1.25 s, a quarter into the second loop: 0.25 when it runs forwards again, 1 -
  // 0.25 = 0.75 when it runs back.
  Step(75);
  EXPECT_NEAR(value, c.at1_25s, 1e-4f);
  Step(60);
  EXPECT_EQ(value, c.end);
  EXPECT_EQ(inner, c.innerCompletions);
  EXPECT_EQ(outer, 1);
}

// In the yoyo case the way back returns the tween to its start, which does not count as a second
// completion. A sequence treats Incremental like Restart, so the value at 1.25 s is 0.25 rather
// than 1.25.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SequenceLoops,
    ::testing::Values(SequenceLoopCase{"Restart", LoopType::Restart, 0.25f, 1, 2},
                      SequenceLoopCase{"Yoyo", LoopType::Yoyo, 0.75f, 0, 1},
                      SequenceLoopCase{"IncrementalRestarts", LoopType::Incremental, 0.25f, 1, 2}),
    [](const auto& param) { return std::string(param.param.name); });
