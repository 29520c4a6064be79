/*
 * Checks when coroutines started on a component run, resume and end. The fixture creates one
 * component, steps once so that it has started, and clears the journal; tests then start routines
 * and count Steps until an effect shows. The routine lambdas capture nothing and take their data
 * as parameters, because the lambda object is a temporary that is gone by the time the routine
 * resumes, while parameters live in the coroutine frame. Whatever is passed by reference must
 * still outlive the routine.
 */
#include <gtest/gtest.h>

#include <thread>

#include "RecordingComponent.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/NextFrame.h"
#include "platform/engine/Seconds.h"
#include "platform/engine/Until.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60;

// As a local of a coroutine, it reveals through the flag when the coroutine frame is destroyed,
// even if the body never reaches its end.
struct Guard {
  bool* released;
  explicit Guard(bool* flag) : released(flag) {}
  ~Guard() { *released = true; }
};

class RoutineTest : public ::testing::Test {
 protected:
  RecordingComponent& owner() { return *component; }

  void SetUp() override {
    component = &loop.Scenes().CreateObject("owner").AddComponent<RecordingComponent>(journal, "c");
    // Gets Awake, OnEnable, Start and the first Update over with, so later frames add only
    // c.Update.
    loop.Step(kFrame);
    journal.clear();
  }

  Journal journal;
  FrameLoop loop;
  RecordingComponent* component = nullptr;
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
  owner().StartRoutine([](Journal& j) -> Routine {
    j.push_back("step 1");
    co_await NextFrame{};
    j.push_back("step 2");
  }(journal));
  EXPECT_EQ(journal, (Journal{"step 1"}));
}

TEST_F(RoutineTest, NextFrameResumesInTheNextFrameAfterUpdates) {
  owner().StartRoutine([](Journal& j) -> Routine {
    co_await NextFrame{};
    j.push_back("resumed");
    co_await NextFrame{};
    j.push_back("resumed again");
  }(journal));
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"c.Update", "resumed"}));
  loop.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"c.Update", "resumed", "c.Update", "resumed again"}));
}

struct SecondsCase {
  double frameSeconds;
  float waitSeconds;
  int expectedFrame;
};

class SecondsWait : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsWait, ResumesInTheFirstFrameAtWhichTheWaitHasPassed) {
  const SecondsCase c = GetParam();
  Journal journal;
  FrameLoop loop;
  auto& component = loop.Scenes().CreateObject("o").AddComponent<RecordingComponent>(journal, "c");
  // -1 means not resumed yet. The routine holds a reference to frame and copies its value at the
  // moment it resumes.
  int resumedAt = -1;
  int frame = 0;
  component.StartRoutine([](float s, int& at, int& f) -> Routine {
    co_await Seconds{s};
    at = f;
  }(c.waitSeconds, resumedAt, frame));
  // The five spare frames let a late resume report its real frame number in the failure message
  // instead of -1.
  for (frame = 1; frame <= c.expectedFrame + 5 && resumedAt < 0; ++frame) {
    loop.Step(c.frameSeconds);
  }
  EXPECT_EQ(resumedAt, c.expectedFrame);
}

// 0.3f is stored slightly above 0.3, so comparing 18 frames of 1/60 s with the raw value would
// resume on frame 19; the wait must end on 18. A wait of 0 still takes until frame 1 and does not
// continue inside StartRoutine.
INSTANTIATE_TEST_SUITE_P(
    FrameRates, SecondsWait,
    ::testing::Values(SecondsCase{1.0 / 60, 0.2f, 12}, SecondsCase{1.0 / 60, 0.25f, 15},
                      SecondsCase{1.0 / 60, 0.3f, 18}, SecondsCase{1.0 / 60, 0.5f, 30},
                      SecondsCase{1.0 / 60, 1.0f, 60}, SecondsCase{1.0 / 60, 3.0f, 180},
                      SecondsCase{1.0 / 60, 5.0f, 300}, SecondsCase{1.0 / 30, 0.2f, 6},
                      SecondsCase{1.0 / 30, 1.0f, 30}, SecondsCase{1.0 / 144, 1.0f, 144},
                      SecondsCase{0.1, 0.3f, 3}, SecondsCase{1.0 / 60, 0.0f, 1}));

TEST_F(RoutineTest, SixtyOneSecondWaitsEndAfterThreeThousandSixHundredFrames) {
  int ticks = 0;
  owner().StartRoutine([](int& t) -> Routine {
    for (int i = 0; i < 60; ++i) {
      co_await Seconds{1.0f};
      ++t;
    }
  }(ticks));
  // Each wait takes exactly 60 frames and the next begins in the frame that ended the last, so 60
  // waits need 3600 frames and 3599 complete only 59. Losing one frame per wait would stretch the
  // total to 3660.
  for (int i = 0; i < 3599; ++i) {
    loop.Step(kFrame);
  }
  EXPECT_EQ(ticks, 59);
  loop.Step(kFrame);
  EXPECT_EQ(ticks, 60);
}

TEST_F(RoutineTest, SecondsCountsScaledTime) {
  // At half speed a 1/60 s frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames; unscaled
  // time would end the wait after 30.
  loop.GetTime().SetTimeScale(0.5f);
  bool done = false;
  owner().StartRoutine([](bool& d) -> Routine {
    co_await Seconds{0.5f};
    d = true;
  }(done));
  for (int i = 0; i < 59; ++i) {
    loop.Step(kFrame);
  }
  EXPECT_FALSE(done);
  loop.Step(kFrame);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StoppingARoutineDestroysItsLocalsAndNeverRunsTheRest) {
  bool released = false;
  bool ranRest = false;
  RoutineHandle handle = owner().StartRoutine([](bool* r, bool& rest) -> Routine {
    Guard guard(r);
    co_await Seconds{1.0f};
    rest = true;
  }(&released, ranRest));
  EXPECT_TRUE(handle.IsRunning());
  // The frame is destroyed inside this call, so the guard has fired before any further Step.
  owner().StopRoutine(handle);
  EXPECT_TRUE(released);
  EXPECT_FALSE(handle.IsRunning());
  // Two seconds of frames, twice the wait, so a routine that was still scheduled would have
  // resumed by now.
  for (int i = 0; i < 120; ++i) {
    loop.Step(kFrame);
  }
  EXPECT_FALSE(ranRest);
  owner().StopRoutine(handle);  // already ended: nothing happens
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
  bool released = false;
  owner().StartRoutine([](bool* r) -> Routine {
    Guard guard(r);
    while (true) {
      co_await NextFrame{};
    }
  }(&released));
  // The object is torn down at the end of the next frame, so its routine and the guard are still
  // alive right after this call.
  loop.Scenes().Destroy(owner().GetSceneObject());
  EXPECT_FALSE(released);
  loop.Step(kFrame);
  EXPECT_TRUE(released);
  EXPECT_EQ(loop.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesCalledFromInsideARoutineTakesEffectWhenItSuspends) {
  int steps = 0;
  owner().StartRoutine([](RecordingComponent& c, int& s) -> Routine {
    ++s;
    // A coroutine can't be destroyed while it is running, so the stop is carried out at the next
    // suspension: the second increment still happens, the third does not, and steps ends at 2.
    c.StopAllRoutines();
    ++s;
    co_await NextFrame{};
    ++s;
  }(owner(), steps));
  loop.Step(kFrame);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(loop.Routines().Count(), 0u);
}

TEST_F(RoutineTest, UntilChecksOncePerFrameFromTheNextFrame) {
  bool flag = true;
  bool done = false;
  owner().StartRoutine([](bool& f, bool& d) -> Routine {
    co_await Until{[&f] { return f; }};
    d = true;
  }(flag, done));
  // The condition was true from the start, yet the routine has not passed the wait: it is first
  // tested in the next frame.
  EXPECT_FALSE(done);
  loop.Step(kFrame);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  RoutineHandle inner = owner().StartRoutine([](Journal& j) -> Routine {
    co_await Seconds{0.1f};
    j.push_back("inner done");
  }(journal));
  owner().StartRoutine([](Journal& j, RoutineHandle h) -> Routine {
    co_await h;
    j.push_back("outer resumed");
  }(journal, inner));
  // 0.1 s is six frames at 60 fps. The outer routine must resume within the same Step that ends
  // the inner one, as no seventh frame is given.
  for (int i = 0; i < 6; ++i) {
    loop.Step(kFrame);
  }
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], "inner done");
  EXPECT_EQ(journal.back(), "outer resumed");
}

TEST_F(RoutineTest, InactiveObjectStartsNoRoutine) {
  owner().GetSceneObject().SetActive(false);
  bool ran = false;
  RoutineHandle handle = owner().StartRoutine([](bool& r) -> Routine {
    r = true;
    co_return;
  }(ran));
  // Calling the lambda only creates the coroutine; its body would begin in StartRoutine, which
  // refuses here and returns an empty handle.
  EXPECT_FALSE(ran);
  EXPECT_FALSE(handle);
}
