#include <gtest/gtest.h>

#include "../platform/rtc/RoomFixture.h"
#include "media/AgentVideo.h"
#include "media/YUVPlayer.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RawImagePainter.h"
#include "platform/graphics/Texture2D.h"
#include "platform/rtc/VideoTestPattern.h"

using app::AgentVideo;

// The main screen's video element on a real room service: what the agent publishes shows, and
// leaving the room takes the picture away.
TEST_F(RoomFixture, TheAgentsVideoShowsOnTheElementUntilTheRoomIsLeft) {
  AgentVideo& video = AgentVideo::AttachTo(loop.Scenes().ActiveScene(), 360, 640);
  auto room = JoinedRoom();
  loop.Step(1.0 / 60);
  EXPECT_EQ(AgentVideo::Find(), &video);
  auto* image = video.Player()->GetSceneObject().GetComponent<platform::RawImage>();
  EXPECT_FALSE(image->IsActiveAndEnabled());

  platform::rtc::RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(agent.PublishVideo(
        *platform::rtc::VideoTestPattern::Make("corners", 320, 240, 90, {336, 160, 176})));
  }
  ASSERT_TRUE(StepUntil([&] { return video.FramesShown() == 3; }));
  EXPECT_EQ(video.Player()->TexturesMade(), 1u);
  EXPECT_EQ(video.Player()->TextureV()->Width(), 176);
  ASSERT_TRUE(image->IsActiveAndEnabled());
  const auto shot = platform::RawImagePainter::Paint(*image);
  ASSERT_TRUE(shot.has_value());
  // Turned a quarter clockwise: the red top left corner is now at the top right.
  EXPECT_EQ(shot->Width(), 360);
  const auto corner = shot->At(shot->Width() - 1, 0);
  EXPECT_GE(corner.r, 250);
  EXPECT_LE(corner.g, 3);

  room->Leave();
  loop.Step(1.0 / 60);
  EXPECT_FALSE(video.Player()->GetSceneObject().ActiveSelf());
  EXPECT_EQ(video.Player()->TextureY(), nullptr);
}
