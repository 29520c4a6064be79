/*
 * Checks that FramePacer steps the loop as soon as work is posted and otherwise waits until the
 * frame is due, counting the steps it made in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/FramePacer.h"

using namespace platform;
using namespace std::chrono_literals;

TEST(FramePacer, StepsPostedWorkAtOnceAndElseSleepsUntilTheFrameIsDue) {
  FrameLoop loop;
  std::vector<int> ran;
  const auto step = [&loop](int64_t nanos) {
    EXPECT_GE(nanos, 1);
    loop.StepNanos(nanos);
  };
  FramePacer pacer(loop.Queue(), 1h, step);
  EXPECT_GE(pacer.BeginFrame(), 1);
  // Tried without and with a watch of 100 ms; the result must be the same.
  for (const auto watch : {0us, 100'000us}) {
    const size_t before = ran.size();
    // The poster only queues the work; it runs in the step that WaitOnce makes, so `ran` needs no
    // lock.
    std::thread poster([&] { loop.Queue().Post([&ran] { ran.push_back(1); }); });
    EXPECT_FALSE(pacer.WaitOnce(watch)) << "an hour early: only the post ends the wait";
    poster.join();
    EXPECT_EQ(ran.size(), before + 1) << "stepped at once";
  }
  EXPECT_EQ(pacer.StepsBetweenFrames(), 2u);

  // Nothing posted: the frame comes when it is due, not before, and nothing is stepped.
  FramePacer soon(loop.Queue(), 2ms, step);
  soon.BeginFrame();
  const auto begun = std::chrono::steady_clock::now();
  soon.WaitForNextFrame([] { return 0ns; });
  EXPECT_GE(std::chrono::steady_clock::now() - begun, 2ms);
  EXPECT_EQ(soon.StepsBetweenFrames(), 0u);
  EXPECT_EQ(ran.size(), 2u);
}
