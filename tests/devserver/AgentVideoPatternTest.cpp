#include <gtest/gtest.h>

#include "../platform/rtc/RoomFixture.h"
#include "devserver/RoomAgents.h"

// The agent sent into the app's room publishes moving bars while the pattern is on, and stops
// when it is replaced by one sent with the pattern off.
TEST_F(RoomFixture, TheAgentPublishesTheTestPatternOnlyWhenAskedTo) {
  auto room = JoinedRoom();
  std::vector<platform::rtc::VideoFrameEvent> frames;
  room->SubscribeVideoFrame([&](const auto& event) { frames.push_back(event); });
  devserver::RoomAgents agents(server.Url(), kApp, kKey);
  agents.PublishTestPattern(true);
  ASSERT_TRUE(agents.Send("room-7"));
  ASSERT_TRUE(StepUntil([&] { return frames.size() >= 2; }));
  EXPECT_EQ(frames[0].userId, "bot");
  EXPECT_EQ(frames[0].frame->width, 640);
  EXPECT_EQ(frames[0].frame->height, 360);
  EXPECT_NE(frames[0].frame->planes[0], frames[1].frame->planes[0]);

  agents.PublishTestPattern(false);
  ASSERT_TRUE(agents.Send("room-7"));
  Settle(5);
  const size_t seen = frames.size();
  Settle(20);
  EXPECT_EQ(frames.size(), seen);
}
