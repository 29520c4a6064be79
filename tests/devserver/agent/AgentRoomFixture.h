#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../DevServerFixture.h"
#include "devserver/agent/RoomAgents.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"

namespace devserver::testing {

// The backend with its agents and a room service on loopback, and a room peer in the app's place:
// it signs in, asks for room parameters, joins, reports the join and talks to the agent. The
// backend's clock moves only when a test moves it, so the agent's pace is the test's.
class AgentRoomFixture : public DevServerFixture {
 protected:
  static constexpr const char* kRoomKey = "agent-room-key";
  static constexpr auto kThinkTime = std::chrono::milliseconds(40);

  void SetUp() override {
    ASSERT_TRUE(rooms.Start());
    configure = [this](DevServerOptions& options) {
      options.roomKey = kRoomKey;
      options.agent.thinkTime = kThinkTime;
      if (models) {
        models(options.agent.models);
      }
      options.sendAgent = [this](const AgentRequest& request) { return agents->Send(request); };
      options.onHistoryAnswered = [this](int64_t userId) { agents->HistoryAnswered(userId); };
    };
    DevServerFixture::SetUp();
    agents = std::make_unique<RoomAgents>(rooms.Url(), *server);
    user = SignIn("13800138000");
  }

  void TearDown() override {
    app.reset();
    server->Stop();
    agents.reset();
    DevServerFixture::TearDown();
  }

  // The app's side: room parameters, the join, the report that sends the agent in.
  void JoinAsApp(bool onboarding = false) {
    const Answer connection =
        Get("/api/rtc/create_connection?uid=" + std::to_string(user.userId), user.token);
    const nlohmann::json data = connection.body.at("data");
    roomId = data.at("room_id");
    app = std::make_unique<platform::rtc::RoomPeer>(rooms.Url());
    ASSERT_TRUE(app->Join(roomId, data.at("user_id"), data.at("rtc_token")));
    const Answer joined = Post("/api/user/joined_room",
                               {{"uid", data.at("user_id")},
                                {"room_id", roomId},
                                {"token", user.token},
                                {"rtc_token", data.at("rtc_token")},
                                {"join_success", true},
                                {"onboarding", onboarding}},
                               user.token);
    ASSERT_EQ(joined.body.at("code"), 200) << joined.body.dump();
  }

  void SendChat(const std::string& type, const std::string& content) {
    ASSERT_TRUE(app->Send(nlohmann::json{{"msg_type", type}, {"content", content}}.dump()));
  }

  // The agent's messages so far, parsed.
  std::vector<nlohmann::json> FromAgent() const {
    std::vector<nlohmann::json> messages;
    for (const auto& message : app->Received()) {
      if (message.from == "bot") {
        messages.push_back(nlohmann::json::parse(message.text));
      }
    }
    return messages;
  }
  // Each message in short: "conv 2", "subv <text>", "text_update <content>", "bot_exit".
  static std::string Short(const nlohmann::json& message) {
    const std::string type = message.at("msg_type");
    if (type == "conv") {
      return "conv " + std::to_string(message.at("Stage").at("Code").get<int>());
    }
    if (type == "subv") {
      return "subv " + message.at("data").at(0).at("text").get<std::string>();
    }
    if (type == "text_update") {
      return "text_update " + message.at("content").get<std::string>();
    }
    return type;
  }
  std::vector<std::string> ShortFromAgent() const {
    std::vector<std::string> shorts;
    for (const auto& message : FromAgent()) {
      shorts.push_back(Short(message));
    }
    return shorts;
  }

  // Moves the backend's clock in 20 ms steps, a little faster than real time, until `done`;
  // false when 10 s of real time pass first.
  template <class Done>
  bool AdvanceUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      clock->Advance(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool AdvanceUntilAgentSent(const std::string& shortMessage) {
    return AdvanceUntil([&] {
      const auto shorts = ShortFromAgent();
      return std::find(shorts.begin(), shorts.end(), shortMessage) != shorts.end();
    });
  }
  // Real time passes, the clock does not.
  bool WaitUntilAgentSent(const std::string& shortMessage) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const auto shorts = ShortFromAgent();
      if (std::find(shorts.begin(), shorts.end(), shortMessage) != shorts.end()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  Answer History() {
    return Get("/api/user/recent_messages?uid=" + std::to_string(user.userId) +
                   "&limit=2000&direction=latest",
               user.token);
  }
  // The stored conversation, newest first: "user: ..." and "agent: ...".
  std::vector<std::string> StoredLines() {
    std::vector<std::string> lines;
    const Answer history = History();
    for (const auto& message : history.body.at("data").at("messages")) {
      lines.push_back(std::string(message.at("isUser").get<bool>() ? "user: " : "agent: ") +
                      message.at("message_content").get<std::string>());
    }
    return lines;
  }

  // Set before SetUp: the agent's model settings.
  std::function<void(AgentSettings::Models&)> models;
  platform::rtc::RoomServer rooms{{kRoomKey, DevServerOptions().roomAppId, {}, {}}};
  std::unique_ptr<RoomAgents> agents;
  std::unique_ptr<platform::rtc::RoomPeer> app;
  SignedIn user;
  std::string roomId;
};

}  // namespace devserver::testing
