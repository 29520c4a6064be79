#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine/FrameLoop.h"

using namespace platform;

TEST(MainThreadQueue, RunsPostedWorkAtTheNextFrameInArrivalOrder) {
  FrameLoop loop;
  std::vector<int> order;
  std::thread a([&] {
    for (int i = 0; i < 100; ++i) {
      loop.Queue().Post([&order, i] { order.push_back(i); });
    }
  });
  // Joining first guarantees that all 100 posts are in before the checks read the vector.
  a.join();
  EXPECT_TRUE(order.empty());
  loop.Step(1.0 / 60);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[static_cast<size_t>(i)], i);
  }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
  FrameLoop loop;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // A drain that also took new entries would never return from Step here.
    loop.Queue().Post(again);
  };
  loop.Queue().Post(again);
  loop.Step(1.0 / 60);
  EXPECT_EQ(runs, 1);
  loop.Step(1.0 / 60);
  EXPECT_EQ(runs, 2);
}

// A loop that waits for work between frames wakes when work is posted; the work still runs at its
// next frame, in arrival order with what was posted after the wake.
TEST(MainThreadQueue, AWaitEndsWhenWorkIsPostedAndTheWorkRunsAtTheNextFrame) {
  FrameLoop loop;
  std::vector<int> order;
  EXPECT_TRUE(loop.Queue().Empty());
  EXPECT_FALSE(loop.Queue().WaitForWork(std::chrono::milliseconds(1))) << "nothing posted";
  EXPECT_FALSE(
      loop.Queue().WaitForWork(std::chrono::milliseconds(1), std::chrono::microseconds(200)))
      << "nothing posted while watching either";

  for (const auto watch : {std::chrono::microseconds(0), std::chrono::microseconds(100'000)}) {
    order.clear();
    std::thread poster([&] { loop.Queue().Post([&order] { order.push_back(1); }); });
    // Long enough that only the post can end it.
    EXPECT_TRUE(loop.Queue().WaitForWork(std::chrono::seconds(60), watch));
    poster.join();
    EXPECT_TRUE(order.empty()) << "waiting runs nothing";
    EXPECT_FALSE(loop.Queue().Empty());
    loop.Queue().Post([&] { order.push_back(2); });
    EXPECT_TRUE(loop.Queue().WaitForWork(std::chrono::seconds(60))) << "work already waits";
    loop.Step(1.0 / 60);
    EXPECT_TRUE(loop.Queue().Empty());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
  }
}
