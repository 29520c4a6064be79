/*
 * Checks that work posted to a FrameLoop's queue waits for the next Step and runs there in posting
 * order, even when posted from another thread or from inside the drain.
 */
#include <gtest/gtest.h>

#include <thread>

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
