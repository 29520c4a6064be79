#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RawPeers.h"
#include "RoomFixture.h"
#include "platform/rtc/RoomWire.h"

using namespace platform::rtc;
using namespace std::chrono_literals;

using raw_peers::JoinFrame;
using raw_peers::RawClient;
using raw_peers::SyncPeer;

// Each limit of the room: refused with a clear error in the log or the result, the peer that
// stays within the limits unaffected, and nothing held beyond one frame of the limit's size.
TEST_F(RoomFixture, FramesBeyondTheLimitsAreRefused) {
  auto room = JoinedRoom();
  RawClient raw(server.Url());
  ASSERT_TRUE(raw.WaitOpen());

  raw.connection.SendText(JoinFrame("room-7", "raw", Token("room-7", "raw")));
  ASSERT_TRUE(raw.WaitText("joined"));
  // Nested far deeper than any frame: dropped before it is parsed; the connection stays.
  raw.connection.SendText(std::string(500'000, '['));
  ASSERT_TRUE(StepUntil([&] { return log->Contains("nested deeper than 256 levels"); }));

  // A room message longer than the limit: the app refuses to send it, the service drops one
  // that a peer sends, and the app drops one that reaches it.
  const std::string tooLong(RoomWire::kMaxMessageBytes + 1, 'x');
  EXPECT_EQ(room->SendRoomMessage(tooLong), Room::kSendTooLong);
  EXPECT_TRUE(log->Contains("Room message not sent"));
  EXPECT_GE(room->SendRoomMessage(std::string(RoomWire::kMaxMessageBytes, 'y')), 0);
  ASSERT_TRUE(raw.WaitText(std::string(1000, 'y')));
  raw.connection.SendText(
      RoomWire::Compact({{"type", "message"}, {"room_id", "room-7"}, {"text", tooLong}}));
  ASSERT_TRUE(
      StepUntil([&] { return log->Contains("a room message of 65537 bytes was dropped"); }));

  // An audio frame carrying more than one Opus frame is not forwarded.
  raw.connection.SendBinary(RoomWire::AudioFrame(
      "room-7", "raw", std::string(RoomWire::kMaxAudioPayloadBytes + 1, '\x01')));
  raw.connection.SendText(
      RoomWire::Compact({{"type", "message"}, {"room_id", "room-7"}, {"text", "after"}}));
  ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages.back().message, "after") << "nothing else arrived before it";
  EXPECT_EQ(messages.size(), 1u);
  Settle();
  EXPECT_EQ(playback.SecondsPlayed(), 0);

  // A frame beyond the frame limit ends that connection only.
  raw.connection.SendText(std::string(RoomWire::kMaxFrameBytes + 1, ' '));
  ASSERT_TRUE(raw.WaitClosed());
  // The service may close before it logs why.
  EXPECT_TRUE(StepUntil([&] {
    return log->Contains("a frame larger than " + std::to_string(RoomWire::kMaxFrameBytes) +
                         " bytes; connection closed");
  }));
  EXPECT_TRUE(room->IsJoined());
}

TEST_F(RoomFixture, ARoomRefusesPeersBeyondItsSize) {
  std::vector<std::unique_ptr<RoomPeer>> peers;
  size_t joined = 0;
  for (int i = 0; i < 10; ++i) {
    const std::string user = "peer-" + std::to_string(i);
    peers.push_back(std::make_unique<RoomPeer>(server.Url()));
    if (peers.back()->Join("room-9", user, Token("room-9", user))) {
      ++joined;
    }
  }
  EXPECT_EQ(joined, 8u);
  EXPECT_EQ(server.PeerCount("room-9"), 8u);

  RawClient late(server.Url());
  ASSERT_TRUE(late.WaitOpen());
  late.connection.SendText(JoinFrame("room-9", "late", Token("room-9", "late")));
  EXPECT_TRUE(late.WaitText("the room is full"));

  // A member joining again takes its own place, and a place that frees is free.
  RawClient again(server.Url());
  ASSERT_TRUE(again.WaitOpen());
  again.connection.SendText(JoinFrame("room-9", "peer-0", Token("room-9", "peer-0")));
  EXPECT_TRUE(again.WaitText("joined"));
  peers[1]->Leave();
  ASSERT_TRUE(StepUntil([&] { return server.PeerCount("room-9") == 7; }));
  late.connection.SendText(JoinFrame("room-9", "late", Token("room-9", "late")));
  EXPECT_TRUE(late.WaitText("\"joined\""));
}

// Anyone who reaches the port holds little until a join: small frames, a share of the
// connections that a newer arrival may take, a deadline; a joined peer keeps its place.
TEST_F(RoomFixture, AConnectionThatHasNotJoinedIsHeldToLittle) {
  RoomServerLimits limits;
  limits.maxConnections = 3;
  limits.maxConnectionsPerAddress = 2;
  // Far beyond the test, so that only the caps close a connection here.
  limits.joinDeadline = 10min;
  RoomServer capped({kKey, kApp, {}, limits});
  ASSERT_TRUE(capped.Start());

  SyncPeer large(capped.Port());
  ASSERT_TRUE(large.SendText(std::string(RoomWire::kMaxFrameBytesBeforeJoin + 1, ' ')));
  EXPECT_TRUE(large.ClosedWithin(5s));
  EXPECT_TRUE(StepUntil([&] { return log->Contains("a frame larger than 4096 bytes"); }));

  // One more from an address takes the place of the oldest of it that waits; one more beyond the
  // cap in all, of the oldest of them all.
  SyncPeer first(capped.Port());
  SyncPeer second(capped.Port());
  ASSERT_TRUE(raw_peers::WaitFor([&] { return capped.ConnectionCount() == 2; }));
  SyncPeer third(capped.Port());
  EXPECT_TRUE(first.ClosedWithin(5s));
  SyncPeer elsewhere(capped.Port(), "127.0.0.2");
  ASSERT_TRUE(raw_peers::WaitFor([&] { return capped.ConnectionCount() == 3; }));
  SyncPeer further(capped.Port(), "127.0.0.3");
  EXPECT_TRUE(second.ClosedWithin(5s));
  EXPECT_TRUE(log->Contains("as many connections as it serves from one address"));
  EXPECT_TRUE(log->Contains("as many connections as it serves in all"));

  // Joined peers keep their places: each newcomer takes a waiting one's, and with every
  // connection of its address joined, a newcomer is the one refused.
  RoomPeer one(capped.Url());
  ASSERT_TRUE(one.Join("room-1", "1", Token("room-1", "1")));
  EXPECT_TRUE(third.ClosedWithin(5s));
  RoomPeer two(capped.Url());
  ASSERT_TRUE(two.Join("room-1", "2", Token("room-1", "2")));
  EXPECT_TRUE(elsewhere.ClosedWithin(5s));
  SyncPeer newcomer(capped.Port());
  EXPECT_TRUE(newcomer.ClosedWithin(5s));
  EXPECT_TRUE(one.Connected());
  EXPECT_TRUE(two.Connected());
  EXPECT_EQ(capped.PeerCount("room-1"), 2u);
}

// A connection that has not joined a room by the deadline is closed; one that has stays.
TEST_F(RoomFixture, AConnectionThatDoesNotJoinGoesAtTheDeadline) {
  RoomServerLimits limits;
  // Long enough for a join under load; the waiting peer's end is waited on, not timed.
  limits.joinDeadline = 2s;
  RoomServer hurried({kKey, kApp, {}, limits});
  ASSERT_TRUE(hurried.Start());
  RoomPeer member(hurried.Url());
  ASSERT_TRUE(member.Join("room-1", "m", Token("room-1", "m")));
  // Come after the member, it goes after the member's own deadline has passed.
  SyncPeer late(hurried.Port());
  EXPECT_TRUE(late.ClosedWithin(30s));
  EXPECT_TRUE(member.Connected());
  EXPECT_EQ(hurried.PeerCount("room-1"), 1u);
  EXPECT_EQ(hurried.ConnectionCount(), 1u);
}

// Frames that never end hold no more than the service allows over all its connections.
TEST_F(RoomFixture, FramesNotYetWholeAreBoundedInAll) {
  RoomServerLimits limits;
  limits.maxHeldBytes = 256 * 1024;
  RoomServer capped({kKey, kApp, {}, limits});
  ASSERT_TRUE(capped.Start());
  SyncPeer one(capped.Port());
  SyncPeer two(capped.Port());
  for (auto* peer : {&one, &two}) {
    ASSERT_TRUE(peer->SendText(
        JoinFrame("room-1", peer == &one ? "1" : "2", Token("room-1", peer == &one ? "1" : "2"))));
    ASSERT_NE(peer->ReadText().find("\"joined\""), std::string::npos);
  }
  constexpr size_t kPart = 200 * 1024;
  ASSERT_TRUE(one.SendUnfinished(kPart));
  ASSERT_TRUE(raw_peers::WaitFor([&] { return capped.FrameBytesHeld() == kPart; }));
  // The service may close it while it is still sending.
  two.SendUnfinished(kPart);
  EXPECT_TRUE(two.ClosedWithin(5s));
  // The connection whose frame passed the bound went, only it.
  EXPECT_TRUE(raw_peers::WaitFor([&] { return capped.ConnectionCount() == 1; }));
  EXPECT_EQ(capped.FrameBytesHeld(), kPart);
  EXPECT_TRUE(
      StepUntil([&] { return log->Contains("frames not yet whole hold more than 262144 bytes"); }));
}

// A joined peer's frames are held to the limit of their kind: a video frame may be larger than a
// control or audio frame, which end the connection past 1 MiB.
TEST_F(RoomFixture, AJoinedPeersFramesAreHeldToTheLimitOfTheirKind) {
  const struct {
    const char* what;
    bool text;
    char first;
    bool closes;
  } cases[] = {
      {"a control frame", true, ' ', true},
      {"an audio frame", false, '\x05', true},
      {"a video frame", false, '\0', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SyncPeer peer(server.Port());
    ASSERT_TRUE(peer.SendText(JoinFrame("room-1", "p", Token("room-1", "p"))));
    ASSERT_NE(peer.ReadText().find("\"joined\""), std::string::npos);
    std::string frame(RoomWire::kMaxFrameBytes + 1, c.first);
    ASSERT_TRUE(c.text ? peer.SendText(frame) : peer.SendBinary(frame));
    if (c.closes) {
      EXPECT_TRUE(peer.ClosedWithin(5s));
    } else {
      // Taken whole (and dropped, as it is no picture): the connection still answers.
      ASSERT_TRUE(peer.SendText(JoinFrame("room-2", "p", Token("room-2", "p"))));
      EXPECT_NE(peer.ReadText().find("\"joined\""), std::string::npos);
    }
  }
}
