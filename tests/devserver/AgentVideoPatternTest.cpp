#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../platform/rtc/RoomFixture.h"
#include "devserver/AgentVideoPattern.h"

// The agent's peer publishes moving bars while its pattern lives, and nothing once it is gone.
TEST_F(RoomFixture, TheAgentPublishesTheTestPatternWhileItLives) {
  auto room = JoinedRoom();
  std::vector<platform::rtc::VideoFrameEvent> frames;
  room->SubscribeVideoFrame([&](const auto& event) { frames.push_back(event); });
  platform::rtc::RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  auto pattern = std::make_unique<devserver::AgentVideoPattern>(agent);
  ASSERT_TRUE(StepUntil([&] { return frames.size() >= 2; }));
  EXPECT_EQ(frames[0].userId, "bot");
  EXPECT_EQ(frames[0].frame->width, 640);
  EXPECT_EQ(frames[0].frame->height, 360);
  EXPECT_NE(frames[0].frame->planes[0], frames[1].frame->planes[0]);

  pattern.reset();
  // Frames already on their way still arrive; after that, none.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Settle(5);
  const size_t seen = frames.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Settle(5);
  EXPECT_EQ(frames.size(), seen);
}
