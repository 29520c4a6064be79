/*
 * Runs the engine offline, where Deliver takes the place of the network, and follows the traffic
 * in two ways: through the room's own handler and through a process-wide watcher. Deliver only
 * queues a message; the handler sees it when the loop is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomFixture.h"
#include "platform/rtc/RoomTraffic.h"

namespace {

using platform::rtc::RoomTraffic;

// An engine without a service, fed as a replay feeds it, and the traffic its rooms report.
class OfflineRoom : public RoomFixture {
 protected:
  // The base must go first, because this copies the configuration it made and changes only the
  // offline flag. The server still runs, which lets the test show that no peer reached it.
  void SetUp() override {
    RoomFixture::SetUp();
    platform::rtc::ServiceConfig config = platform::rtc::Engine::Configuration();
    config.offline = true;
    platform::rtc::Engine::Configure(config);
    RoomTraffic::Watcher watcher;
    // The count of messages already handled goes into the text, so "handled 0" proves that the
    // watcher ran before the room's handler.
    watcher.received = [this](const platform::rtc::RoomMessageEvent& event) {
      seen.push_back("received " + event.userId + " " + event.message + " handled " +
                     std::to_string(messages.size()));
    };
    watcher.sent = [this](const std::string& text, int64_t result) {
      seen.push_back("sent " + text + " " + std::to_string(result >= 0));
    };
    watch = RoomTraffic::Watch(std::move(watcher));
  }
  void TearDown() override {
    // The watcher captures this fixture, so it has to go before the fixture does.
    RoomTraffic::Unwatch(watch);
    RoomFixture::TearDown();
  }

  RoomTraffic::WatcherId watch = 0;
  std::vector<std::string> seen;
};

TEST_F(OfflineRoom, JoinsWithAMaskedTokenAndDeliversWhatItIsFedAfterTheJoin) {
  ASSERT_EQ(engine.Create(kApp, {}), 0);
  auto room = engine.CreateRoom("room-1");
  room->SubscribeMessage([this](const auto& event) { messages.push_back(event); });
  EXPECT_EQ(room->Join("***", {"7", ""}, {}), platform::rtc::Room::kJoining);
  EXPECT_GE(room->SendRoomMessage("hello"), 0);
  engine.Deliver("room-1", "bot", "answer");
  engine.Deliver("room-9", "bot", "for no room");
  loop.Step(1.0 / 60);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].userId, "bot");
  EXPECT_EQ(messages[0].message, "answer");
  // Watchers hear of a message just before the room's handlers.
  EXPECT_EQ(seen, (std::vector<std::string>{"sent hello 1", "received bot answer handled 0"}));
  EXPECT_EQ(server.PeerCount("room-1"), 0u) << "nothing reached the service";

  room->Leave();
  engine.Deliver("room-1", "bot", "after the leave");
  loop.Step(1.0 / 60);
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
