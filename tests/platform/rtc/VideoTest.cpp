/*
 * Follows video frames from a sending peer through the service to the app's handler, and tests the
 * wire format alone as well. Frames are received while the main thread is idle and counted by the
 * engine, but handlers run only when the loop steps; the gap between the two is where frames are
 * held or dropped. The tests compare the engine's received and dropped counters with the frames
 * the handler collected. VideoTestPattern supplies the pictures, and raw peers send the bytes that
 * a proper peer would refuse to build.
 */
#include <gtest/gtest.h>

#include "RawPeers.h"
#include "RoomFixture.h"
#include "platform/rtc/EngineVideo.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoTestPattern.h"
#include "platform/rtc/VideoWire.h"

using platform::rtc::RoomPeer;
using platform::rtc::VideoFrame;
using platform::rtc::VideoFrameEvent;
using platform::rtc::VideoTestPattern;
using platform::rtc::VideoWire;

namespace {

// Adds a sending peer and a list of delivered frames to the room fixture. Agent must be called
// after the app's room has joined if the app is to see what it sends.
class VideoTest : public RoomFixture {
 protected:
  // The agent's peer in the room the app joined.
  std::unique_ptr<RoomPeer> Agent(const std::string& roomId = "room-7") {
    auto agent = std::make_unique<RoomPeer>(server.Url());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(agent->Join(roomId, "bot", Token(roomId, "bot")));
    return agent;
  }

  std::vector<VideoFrameEvent> frames;
};

// Line sizes are compared as well as planes, so padding at the end of lines must survive the trip
// unchanged.
void ExpectSame(const VideoFrame& seen, const VideoFrame& sent) {
  EXPECT_EQ(seen.width, sent.width);
  EXPECT_EQ(seen.height, sent.height);
  EXPECT_EQ(seen.rotation, sent.rotation);
  EXPECT_EQ(seen.lineSizes, sent.lineSizes);
  EXPECT_EQ(seen.planes, sent.planes);
}

}  // namespace

TEST_F(VideoTest, APeersFramesReachTheAppOnTheMainThreadWholeAndInOrder) {
  auto room = JoinedRoom();
  room->SubscribeVideoFrame([this](const VideoFrameEvent& event) { frames.push_back(event); });
  auto agent = Agent();
  // The three frames differ in what could go wrong: lines padded to 80 for a picture 64 wide, a
  // large picture, and odd sides of 63 by 47. Their rotations differ too.
  const std::vector<VideoFrame> sent = {
      *VideoTestPattern::Make("corners", 64, 48, 90, {80, 40, 48}),
      *VideoTestPattern::Make("bars", 1280, 720, 0, {}, 3),
      *VideoTestPattern::Make("corners", 63, 47, 270),
  };
  for (const VideoFrame& frame : sent) {
    ASSERT_TRUE(agent->PublishVideo(frame));
  }
  ASSERT_TRUE(StepUntil([&] { return frames.size() == sent.size(); }));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(frames[i].roomId, "room-7");
    EXPECT_EQ(frames[i].userId, "bot");
    ExpectSame(*frames[i].frame, sent[i]);
  }
  // Up to three frames may wait at once, as none is delivered before the loop steps, so this
  // relies on kMaxInFlight being at least three.
  EXPECT_EQ(engine.VideoFramesDropped(), 0u);
}

TEST_F(VideoTest, FramesAreHeldBackWhileTheMainThreadIsBusyAndTheNewestDropped) {
  auto room = JoinedRoom();
  room->SubscribeVideoFrame([this](const VideoFrameEvent& event) { frames.push_back(event); });
  auto agent = Agent();
  const auto frame = *VideoTestPattern::Make("bars", 320, 240, 0);
  constexpr uint64_t kSent = 20;
  for (uint64_t i = 0; i < kSent; ++i) {
    ASSERT_TRUE(agent->PublishVideo(frame));
  }
  // The loop is deliberately not stepped here, which stands for a busy main thread. The received
  // counter still rises, so the wait can end without delivering anything.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (engine.VideoFramesReceived() < kSent && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(engine.VideoFramesReceived(), kSent);
  EXPECT_TRUE(frames.empty());
  Settle(3);
  EXPECT_EQ(frames.size(), static_cast<size_t>(platform::rtc::EngineVideo::kMaxInFlight));
  // Needs kMaxInFlight to be no larger than kSent, since the unsigned subtraction would wrap. With
  // a limit of 3, for example, 3 frames would arrive and 17 be dropped.
  EXPECT_EQ(engine.VideoFramesDropped(), kSent - platform::rtc::EngineVideo::kMaxInFlight);
}

TEST_F(VideoTest, ARoomThatDoesNotSubscribeToVideoGetsNoneAndMessagesStillFlow) {
  // Joined by hand because the room needs its own configuration. The video handler is still
  // subscribed, so an empty list shows the effect of the setting and not of a missing handler.
  ASSERT_EQ(engine.Create(kApp, {}), 0);
  auto room = engine.CreateRoom("room-7");
  room->SubscribeVideoFrame([this](const VideoFrameEvent& event) { frames.push_back(event); });
  room->SubscribeMessage([this](const auto& event) { messages.push_back(event); });
  platform::rtc::RoomConfig config;
  config.isAutoSubscribeVideo = false;
  ASSERT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, config), 0);
  ASSERT_TRUE(StepUntil([&] { return server.PeerCount("room-7") == 1; }));
  auto agent = Agent();
  ASSERT_TRUE(agent->PublishVideo(*VideoTestPattern::Make("corners", 32, 32, 0)));
  ASSERT_TRUE(agent->Send("after the frame"));
  ASSERT_TRUE(StepUntil([&] { return messages.size() == 1; }));
  // The frame did reach the engine and was counted there; it is withheld from the handler on this
  // side.
  EXPECT_EQ(engine.VideoFramesReceived(), 1u);
  EXPECT_TRUE(frames.empty());
}

TEST(VideoWireTest, CarriesAFrameAndRefusesMalformedOnes) {
  const auto frame = *VideoTestPattern::Make("corners", 6, 4, 180, {8, 4, 3});
  const auto wire = VideoWire::Frame("room-1", "bot", frame);
  ASSERT_TRUE(wire.has_value());
  // Audio readers see no audio in it.
  EXPECT_FALSE(platform::rtc::RoomWire::ReadAudio(*wire).has_value());
  const auto header = VideoWire::ReadHeader(*wire);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->roomId, "room-1");
  // Replaces the sender's id and keeps the picture. The new id is longer than "bot", so the frame
  // has to be read through a header taken from the new bytes.
  const std::string resent = VideoWire::Resend(*wire, *header, "someone");
  const auto again = VideoWire::ReadHeader(resent);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->userId, "someone");
  const auto read = VideoWire::ReadFrame(resent, *again);
  ASSERT_TRUE(read.has_value());
  ExpectSame(*read, frame);

  // Each copy breaks one rule only: a plane one byte short, a width one past the limit, and a line
  // size of zero.
  VideoFrame shortPlane = frame;
  shortPlane.planes[2].pop_back();
  VideoFrame tooWide = frame;
  tooWide.width = VideoWire::kMaxSide + 1;
  VideoFrame noLine = frame;
  noLine.lineSizes[1] = 0;
  for (const VideoFrame& bad : {shortPlane, tooWide, noLine}) {
    EXPECT_FALSE(VideoWire::Frame("room-1", "bot", bad).has_value());
  }

  const struct {
    const char* name;
    std::string bytes;
  } malformed[] = {
      {"a byte short", wire->substr(0, wire->size() - 1)},
      {"a byte long", *wire + "x"},
      {"no geometry", wire->substr(0, header->bodyOffset + 10)},
      {"no room id", std::string("\0\0\3bot", 5) + std::string(24, '\1')},
      {"empty", ""},
  };
  for (const auto& bad : malformed) {
    const auto badHeader = VideoWire::ReadHeader(bad.bytes);
    // Either stage may be the one to refuse. The short circuit keeps ReadFrame from being called
    // with a header that was never read.
    EXPECT_FALSE(badHeader && VideoWire::ReadFrame(bad.bytes, *badHeader)) << bad.name;
  }
}

// A stream of frames the app cannot read (from a peer that sends what it likes; the service
// forwards video as it comes) is told once per stream and reason, not once per frame.
TEST_F(VideoTest, FramesDroppedFromTheRoomAreLoggedOncePerStreamAndReason) {
  auto room = JoinedRoom();
  room->SubscribeVideoFrame([this](const VideoFrameEvent& event) { frames.push_back(event); });
  // Both peers send these same bytes, which name the user "peer". The log is later searched for
  // "one" and "two", so the id that counts is the one each peer joined with.
  const auto good =
      *VideoWire::Frame("room-7", "peer", *VideoTestPattern::Make("corners", 16, 8, 0, {16, 8, 8}));
  const auto header = VideoWire::ReadHeader(good);
  ASSERT_TRUE(header.has_value());
  std::string tooWide = good;
  // The width, little-endian, just past what the wire carries.
  const auto width = static_cast<uint32_t>(VideoWire::kMaxSide + 1);
  // With a limit of 2560 the width is 2561, or 0x0A01, written as the bytes 01 0A 00 00.
  for (size_t i = 0; i < 4; ++i) {
    tooWide[header->bodyOffset + i] = static_cast<char>((width >> (8 * i)) & 0xff);
  }
  const std::string shortPlanes = good.substr(0, good.size() - 1);

  std::vector<std::unique_ptr<raw_peers::SyncPeer>> peers;
  for (const char* user : {"one", "two"}) {
    peers.push_back(std::make_unique<raw_peers::SyncPeer>(server.Port()));
    ASSERT_TRUE(
        peers.back()->SendText(raw_peers::JoinFrame("room-7", user, Token("room-7", user))));
    ASSERT_NE(peers.back()->ReadText().find("\"joined\""), std::string::npos);
  }
  // Three rounds of two bad frames give six per peer, yet only two log lines per peer are
  // expected, one for each reason.
  for (int i = 0; i < 3; ++i) {
    for (auto& peer : peers) {
      ASSERT_TRUE(peer->SendBinary(tooWide));
      ASSERT_TRUE(peer->SendBinary(shortPlanes));
    }
  }
  // A good frame after the bad ones: once it is here, every bad one has been read.
  for (auto& peer : peers) {
    ASSERT_TRUE(peer->SendBinary(good));
  }
  ASSERT_TRUE(StepUntil([&] { return frames.size() == 2; }));
  for (const char* user : {"one", "two"}) {
    SCOPED_TRACE(user);
    const std::string stream = std::string("of ") + user + " in room-7";
    // Counts any line that names the stream, so it also rules out a third message beside the two
    // checked next.
    EXPECT_EQ(log->Count(stream), 2u);
    EXPECT_EQ(log->Count(stream + " dropped: a width, height or line size outside 1..2560"), 1u);
    EXPECT_EQ(log->Count(stream + " dropped: planes that do not match line size x rows"), 1u);
  }
  // One line per stream, so two in all, each giving the size from the first frame refused for its
  // width.
  EXPECT_EQ(log->Count("2561 x 8"), 2u) << "the first frame's geometry is told";
}
