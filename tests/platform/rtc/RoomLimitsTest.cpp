#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/WsConnection.h"

using namespace platform::rtc;
using namespace std::chrono_literals;

namespace {

// A client of the room service that sends raw frames, for what no well-behaved peer sends.
class RawClient {
 public:
  explicit RawClient(const std::string& url)
      : connection({[this] { opened = true; },
                    [this](std::string text) {
                      std::lock_guard lock(mutex);
                      texts.push_back(std::move(text));
                    },
                    {},
                    [this](const std::string&) { closed = true; }}) {
    connection.Connect(url);
  }

  bool WaitOpen() {
    return WaitFor([&] { return opened.load(); });
  }
  bool WaitClosed() {
    return WaitFor([&] { return closed.load(); });
  }
  bool WaitText(const std::string& fragment) {
    return WaitFor([&] {
      std::lock_guard lock(mutex);
      for (const auto& text : texts) {
        if (text.find(fragment) != std::string::npos) {
          return true;
        }
      }
      return false;
    });
  }

  WsConnection connection;

 private:
  template <class Done>
  static bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::atomic<bool> opened{false};
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::vector<std::string> texts;
};

std::string JoinFrame(const std::string& room, const std::string& user, const std::string& token) {
  return RoomWire::Compact(
      {{"type", "join"}, {"room_id", room}, {"user_id", user}, {"token", token}});
}

}  // namespace

// Each limit of the room: refused with a clear error in the log or the result, the peer that
// stays within the limits unaffected, and nothing held beyond one frame of the limit's size.
TEST_F(RoomFixture, FramesBeyondTheLimitsAreRefused) {
  auto room = JoinedRoom();
  RawClient raw(server.Url());
  ASSERT_TRUE(raw.WaitOpen());

  // Nested far deeper than any frame: dropped before it is parsed; the connection stays.
  raw.connection.SendText(std::string(500'000, '['));
  ASSERT_TRUE(StepUntil([&] { return log->Contains("nested deeper than 256 levels"); }));
  raw.connection.SendText(JoinFrame("room-7", "raw", Token("room-7", "raw")));
  ASSERT_TRUE(raw.WaitText("joined"));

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
