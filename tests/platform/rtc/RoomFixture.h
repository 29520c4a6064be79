#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"

// A room service on loopback, the engine configured for it with headless audio, and frames on
// the virtual clock stepped while the network runs on real time.
class RoomFixture : public ::testing::Test {
 protected:
  static constexpr const char* kApp = "app-1";
  static constexpr const char* kKey = "room-test-key";

  void SetUp() override {
    platform::Logger::Instance().AddSink(log);
    ASSERT_TRUE(server.Start());
    // The server has to be running by now, since its URL goes into the configuration.
    platform::rtc::Engine::Configure({server.Url(), &loop, &capture, &playback, ""});
  }
  void TearDown() override {
    // The engine goes first because its configuration points at members of this fixture; clearing
    // the configuration then keeps those pointers from outliving them.
    engine.Release();
    platform::rtc::Engine::Configure({});
    platform::Logger::Instance().RemoveSink(log);
  }

  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // The defaults give a token the service accepts; tests change one argument to get a bad one. A
  // lifetime of -1 gives a token that expired a second ago.
  static std::string Token(const std::string& room, const std::string& user,
                           int64_t lifetime = 3600, const std::string& app = kApp,
                           const std::string& key = kKey) {
    return platform::RoomToken::Sign({app, room, user, Now() + lifetime}, key);
  }

  template <class Done>
  bool StepUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before stepping, so one that already holds costs no frame. The sleep
    // gives the network threads real time between virtual frames.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      loop.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // Until the engine has handed `count` room messages to the main-thread queue (not delivered).
  bool StepUntilQueued(uint64_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine.MessagesQueued() < count) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  // Steps a little real time, for "nothing more arrives".
  void Settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      loop.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The app's engine and a joined room, with every event recorded.
  // `token`: the one to join with (by default one made now).
  std::shared_ptr<platform::rtc::Room> JoinedRoom(const std::string& roomId = "room-7",
                                                  const std::string& userId = "7",
                                                  std::string token = "") {
    if (token.empty()) {
      token = Token(roomId, userId);
    }
    EXPECT_EQ(engine.Create(kApp, {}), 0);
    auto room = engine.CreateRoom(roomId);
    EXPECT_NE(room, nullptr);
    room->SubscribeMessage([this](const auto& event) { messages.push_back(event); });
    room->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
    EXPECT_EQ(room->Join(token, {userId, ""}, {}), 0);
    EXPECT_TRUE(StepUntil([&] { return server.PeerCount(roomId) == 1; }));
    return room;
  }

  std::shared_ptr<platform::CaptureLogSink> log = std::make_shared<platform::CaptureLogSink>();
  platform::FrameLoop loop;
  platform::HeadlessCapture capture;
  platform::HeadlessPlayback playback;
  platform::rtc::RoomServer server{{kKey, kApp, {}, {}}};
  platform::rtc::Engine engine;
  std::vector<platform::rtc::RoomMessageEvent> messages;
  std::vector<platform::rtc::LeftRoomEvent> lefts;
};
