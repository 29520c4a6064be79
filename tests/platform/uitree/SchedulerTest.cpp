/*
 * Checks when actions scheduled on an element run, by stepping the harness frame by frame and
 * counting the runs. The fixture attaches a list to the document first, since actions wait while
 * their element is outside it. Time is virtual and six frames make 100 ms, so each delay comes
 * down to a fixed number of steps.
 */
#include <gtest/gtest.h>

#include "platform/uitree/ElementScheduler.h"
#include "platform/uitree/Label.h"
#include "support/UiHarness.h"

using namespace platform;
using support::UiHarness;

namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { document.Root().Add(list); }

  UiHarness ui;
  Document& document = ui.NewDocument();
  std::shared_ptr<Element> list = std::make_shared<Element>("list");
};

}  // namespace

TEST_F(SchedulerTest, OneMillisecondActionRunsAtTheNextPassAndSeesTheNewLayout) {
  list->Add(std::make_shared<Label>("new bubble"));
  int runs = 0;
  // No layout gives a height of -1, so the value would show that the action never ran.
  float seenHeight = -1;
  list->Schedule()
      .Execute([&] {
        ++runs;
        // Read without refreshing: the frame's layout has already run.
        seenHeight = list->Layout().rect.height;
      })
      .StartingIn(1);
  EXPECT_EQ(runs, 0);  // never inside the call that scheduled it
  ui.Step();
  EXPECT_EQ(runs, 1);
  // Only a layout made after the label was added gives the list this height, 15.
  EXPECT_EQ(seenHeight, 12 * 1.25f);
  ui.Step(3);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, DelayCountsOnTheVirtualClock) {
  int runs = 0;
  list->Schedule().Execute([&] { ++runs; }, 100);
  ui.Step(5);  // 83 ms
  EXPECT_EQ(runs, 0);
  ui.Step();  // 100 ms
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, ActionScheduledByAnActionWaitsForALaterPass) {
  std::vector<int> frames;
  list->Schedule().Execute([&] {
    frames.push_back(static_cast<int>(ui.Loop().GetTime().FrameCount()));
    // Scheduled from inside a running pass, in frame 1, so even with its 1 ms delay it has to wait
    // for frame 2.
    list->Schedule().Execute(
        [&] { frames.push_back(static_cast<int>(ui.Loop().GetTime().FrameCount())); }, 1);
  });
  ui.Step(3);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, PausedRemovedAndDestroyedElementsDontRunTheirActions) {
  int runs = 0;
  auto paused = list->Schedule().Execute([&] { ++runs; }, 1);
  paused.Pause();

  auto removed = std::make_shared<Element>();
  list->Add(removed);
  removed->Schedule().Execute([&] { ++runs; }, 1);
  removed->RemoveFromHierarchy();

  auto destroyed = std::make_shared<Element>();
  list->Add(destroyed);
  destroyed->Schedule().Execute([&] { ++runs; }, 1);
  destroyed->RemoveFromHierarchy();
  // The list has already let go of the element, so this drops the last reference while its action
  // is still pending.
  destroyed.reset();

  ui.Step(2);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(paused.IsDone());
  // Back in the document, the removed element's action runs after all.
  list->Add(removed);
  ui.Step();
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, RepeatingActionRunsEveryInterval) {
  int runs = 0;
  auto handle = list->Schedule().Execute([&] { ++runs; });
  handle.Every(50);
  ui.Step(7);  // passes at 16, 33, 50, 66, 83, 100, 116 ms: first at once, then every 50 ms
  // The first run at 16 ms sets the next ones at 66 and 116 ms, which makes three in seven frames.
  EXPECT_EQ(runs, 3);
  handle.Pause();
  ui.Step(10);
  EXPECT_EQ(runs, 3);
}
