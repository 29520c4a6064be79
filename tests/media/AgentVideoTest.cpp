#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// However the room goes, the last picture goes with it. The main screen destroys its room in its
// own left-room handler, subscribed at the join, which runs before the element's.
TEST_F(RoomFixture, ThePictureGoesWhenTheRoomGoesHoweverItGoes) {
  const struct {
    const char* what;
    std::function<void(platform::rtc::Room&)> end;
  } cases[] = {
      {"left, and destroyed by the screen's left handler",
       [](platform::rtc::Room& room) { room.Leave(); }},
      {"destroyed without a leave", [](platform::rtc::Room& room) { room.Destroy(); }},
      {"the engine released", [this](platform::rtc::Room&) { engine.Release(); }},
  };
  AgentVideo& video = AgentVideo::AttachTo(loop.Scenes().ActiveScene(), 360, 640);
  auto* image = video.Player()->GetSceneObject().GetComponent<platform::RawImage>();
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A room of its own each time: nothing of the one before is still in it.
    const std::string id = "room-" + std::to_string(++serial);
    ASSERT_EQ(engine.Create(kApp, {}), 0);
    auto room = engine.CreateRoom(id);
    room->SubscribeLeft([room = room.get()](const auto&) { room->Destroy(); });
    ASSERT_EQ(room->Join(Token(id, "7"), {"7", ""}, {}), 0);
    ASSERT_TRUE(StepUntil([&] { return server.PeerCount(id) == 1; }));
    platform::rtc::RoomPeer agent(server.Url());
    ASSERT_TRUE(agent.Join(id, "bot", Token(id, "bot")));
    const uint64_t shown = video.FramesShown();
    ASSERT_TRUE(agent.PublishVideo(*platform::rtc::VideoTestPattern::Make("bars", 64, 48, 0)));
    ASSERT_TRUE(StepUntil([&] { return video.FramesShown() == shown + 1; }));
    ASSERT_TRUE(image->IsActiveAndEnabled());

    c.end(*room);
    loop.Step(1.0 / 60);
    loop.Step(1.0 / 60);
    EXPECT_FALSE(image->IsActiveAndEnabled());
    EXPECT_EQ(video.Player()->TextureY(), nullptr);
    room.reset();
    engine.Release();
  }
}

// A stream the player cannot show is told once per reason, not once a frame.
TEST_F(RoomFixture, AStreamThePlayerRefusesIsToldOncePerReason) {
  AgentVideo& video = AgentVideo::AttachTo(loop.Scenes().ActiveScene(), 360, 640);
  auto room = JoinedRoom();
  loop.Step(1.0 / 60);
  platform::rtc::RoomPeer agent(server.Url());
  ASSERT_TRUE(agent.Join("room-7", "bot", Token("room-7", "bot")));
  // The wire carries any rotation; showing is where it is judged.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(agent.PublishVideo(*platform::rtc::VideoTestPattern::Make("bars", 64, 48, 45)));
  }
  ASSERT_TRUE(agent.PublishVideo(*platform::rtc::VideoTestPattern::Make("bars", 64, 48, 0)));
  ASSERT_TRUE(StepUntil([&] { return video.FramesReceived() == 4; }));
  EXPECT_EQ(video.FramesShown(), 1u);
  EXPECT_EQ(log->Count("rotation is 45"), 1u);
  EXPECT_TRUE(log->Contains("of bot in room-7"));
}
