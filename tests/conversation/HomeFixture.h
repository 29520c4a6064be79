/*
 * Gives the home screen tests a running world: a room service on loopback, a scripted backend, and
 * the app under a UI harness that moves only when stepped. A test scripts the answers, calls
 * OpenMain to sign in and load the screen, then taps and steps frames until a state such as Active
 * or Idle holds. The backend handlers run outside the stepping thread, so two hold flags behind
 * one mutex and condition variable let a test park an answer and look at the screen meanwhile.
 * Time is double: frames advance the virtual clock, while short real sleeps let the network catch
 * up.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ApplicationManager.h"
#include "app/UserData.h"
#include "character/CharacterAssembly.h"
#include "conversation/Home.h"
#include "conversation/MainScene.h"
#include "net/ScriptedServer.h"
#include "platform/engine/SceneManager.h"
#include "platform/log/Logger.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"
#include "support/UiHarness.h"
#include "ui/ToastUIToolkit.h"

// The main screen on the virtual clock, signed in, against a scripted backend and a real room
// service on loopback. The backend grants room "room-7" to room user "7" unless a test scripts
// otherwise; told that the app joined, it answers code 200 (and sends an agent in when asked).
class HomeFixture : public ::testing::Test {
 protected:
  static constexpr const char* kApp = "app-home";
  // Both Token and the room service use this key, so the service accepts the tokens signed here.
  static constexpr const char* kKey = "home-test-room-key";
  static constexpr int kUserId = 7;
  // Distinctive on purpose of searching: a test checks that this text is absent from the log.
  static constexpr const char* kAccessToken = "access-token-7f3a9c21";

  void SetUp() override {
    platform::Logger::Instance().SetStderrEnabled(getenv("HOME_TEST_LOG") != nullptr);
    ASSERT_TRUE(rooms.Start());
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "home-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    app::AppSettings settings;
    settings.dataDir = dataDir;
    settings.backendUrl = backend.Url() + "/";
    settings.roomUrl = rooms.Url();
    ui = std::make_unique<support::UiHarness>(settings);
    GrantRoom("room-7", "7");
    AnswerJoined(R"({"code":200,"message":"ok"})");
    backend.Answer("/api/user/recent_messages", 200, R"({"success":true,"data":{"messages":[]}})");
  }

  // Held handlers are released first, since they would otherwise stay blocked in Wait. The app
  // goes before the agent and the room service it talks to, and the data directory goes last.
  void TearDown() override {
    HoldJoinedAnswer(false);
    HoldParameters(false);
    ui.reset();
    agent.reset();
    rooms.Stop();
    platform::Logger::Instance().SetStderrEnabled(true);
    std::filesystem::remove_all(dataDir);
  }

  static std::string Token(const std::string& room, const std::string& user) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The signature is good for an hour, independent of the rtc_token_expire_time that GrantRoom
    // reports.
    return platform::RoomToken::Sign({kApp, room, user, now + 3600}, kKey);
  }

  // Endpoint 7 grants this room; ids are written as JSON text unless given as JSON numbers.
  void GrantRoom(const std::string& room, const std::string& user, bool idsAsNumbers = false) {
    nlohmann::json data = {
        {"app_id", kApp}, {"rtc_token", Token(room, user)}, {"rtc_token_expire_time", 1900000000}};
    // std::stoll throws on text that does not start with a number, so "9001" works here and
    // "room-7" does not.
    if (idsAsNumbers) {
      data["room_id"] = std::stoll(room);
      data["user_id"] = std::stoll(user);
    } else {
      data["room_id"] = room;
      data["user_id"] = user;
    }
    AnswerParameters(200, nlohmann::json{{"success", true}, {"data", data}}.dump());
  }
  void AnswerParameters(int status, std::string body) {
    // Status and body are captured by value because the handler runs long after this call returns.
    backend.On("/api/rtc/create_connection",
               [this, status, body](const httplib::Request&, httplib::Response& res) {
                 Wait(holdParameters);
                 res.status = status;
                 res.set_content(body, "application/json");
               });
  }

  // Endpoint 8's answer; with `sendAgent` the agent joins the room before the answer goes out.
  void AnswerJoined(std::string body, bool sendAgent = false, int status = 200) {
    backend.On("/api/user/joined_room", [this, body, sendAgent, status](const httplib::Request& req,
                                                                        httplib::Response& res) {
      Wait(holdJoined);
      if (sendAgent) {
        const auto sent = nlohmann::json::parse(req.body);
        // Runs inside the handler, so the app reads its answer after the agent's join attempt has
        // finished.
        SendAgent(sent["room_id"]);
      }
      res.status = status;
      res.set_content(body, "application/json");
    });
  }

  void SendAgent(const std::string& room) {
    // A second call replaces the earlier peer, and with it the messages AgentHeard returns.
    agent = std::make_unique<platform::rtc::RoomPeer>(rooms.Url());
    agentJoined = agent->Join(room, "bot", Token(room, "bot"));
  }

  // While held, endpoint 8 (or 7) does not answer.
  void HoldJoinedAnswer(bool hold) { SetHold(holdJoined, hold); }
  void HoldParameters(bool hold) { SetHold(holdParameters, hold); }
  void SetHold(bool& flag, bool hold) {
    {
      // Changing the flag under the mutex keeps a handler from missing the wake-up between testing
      // it and going to sleep.
      std::lock_guard lock(holdMutex);
      flag = hold;
    }
    // Both flags share this condition variable, so everyone is woken and rechecks their own flag.
    holdChanged.notify_all();
  }
  // The flag comes by reference so that the predicate sees later changes.
  void Wait(const bool& flag) {
    std::unique_lock lock(holdMutex);
    holdChanged.wait(lock, [&flag] { return !flag; });
  }

  // The start scene's manager with a signed-in user, then "Main".
  void OpenMain(int onboarding = 1) {
    auto& scenes = ui->Loop().Scenes();
    scenes.Register("Main", app::BuildMainScene);
    for (const char* name : {"Setting", "Login"}) {
      scenes.Register(name, [name](platform::Scene& scene) {
        scene.CreateObject(std::string(name) + ".marker");
      });
    }
    manager = &scenes.CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
    ui->Step();
    app::UserData user;
    user.user_id = kUserId;
    user.access_token = kAccessToken;
    user.nickname = "小明";
    user.age = 20;
    user.onboarding = onboarding;
    // The user is stored before "Main" loads, because without one the screen goes back to login.
    manager->MutableUserData() = user;
    ui->LoadScene("Main");
    ui->Step();
    home = scenes.FindComponent<app::Home>();
    ASSERT_NE(home, nullptr);
  }

  // Steps frames, with real time for the network, until `done` holds.
  bool StepUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit is real time, not virtual time.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      ui->Step();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  // Steps a little real time, for "nothing more happens".
  void Settle(int frames = 30) {
    // At 60 frames a second, 30 frames are 0.5 s of virtual time but about 30 ms of real time.
    for (int i = 0; i < frames; ++i) {
      ui->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // A conversation runs: joined, the backend told, nothing settling.
  bool Active() {
    return home->rtcRoom != nullptr && !home->IsSettling() && !home->currentNotifyRoutine &&
           (home->isVoiceMode || home->isTextMode);
  }
  bool Idle() {
    return home->rtcRoom == nullptr && home->rtcEngine == nullptr && !home->IsSettling() &&
           !home->isVoiceMode && !home->isTextMode;
  }
  // Taps the microphone switch and waits until the voice conversation runs.
  void StartVoice() {
    ui->Tap("mic_switch");
    ASSERT_TRUE(StepUntil([&] { return Active(); }));
  }
  void StartText() {
    ui->Tap("text_icon");
    ASSERT_TRUE(StepUntil([&] { return Active(); }));
  }

  bool Shown(const std::string& name) {
    platform::Element* element = ui->Find(name);
    // A name that is not in the tree counts as not shown.
    return element != nullptr && element->VisibleInHierarchy();
  }
  bool Toasted(const std::string& text) {
    auto* toasts = app::ToastUIToolkit::Instance;
    if (toasts == nullptr) {
      return false;
    }
    for (const auto& shown : toasts->AliveTexts()) {
      if (shown == text) {
        return true;
      }
    }
    return false;
  }
  size_t Count(const std::string& path) {
    size_t n = 0;
    for (const auto& seen : backend.Requests()) {
      // A prefix match at position 0, so a path followed by a query string counts too.
      n += seen.path.rfind(path, 0) == 0 ? 1 : 0;
    }
    return n;
  }
  std::vector<std::string> AgentHeard() {
    std::vector<std::string> texts;
    if (agent) {
      for (const auto& message : agent->Received()) {
        texts.push_back(message.text);
      }
    }
    return texts;
  }

  platform::rtc::RoomServer rooms{{kKey, kApp, {}, {}}};
  ScriptedServer backend;
  std::filesystem::path dataDir;
  std::unique_ptr<support::UiHarness> ui;
  app::ApplicationManager* manager = nullptr;
  // Points into the loaded scene; after a scene change or relaunch it must be looked up again.
  app::Home* home = nullptr;
  std::unique_ptr<platform::rtc::RoomPeer> agent;
  // Atomic because SendAgent may set it from a backend handler while the test reads it.
  std::atomic<bool> agentJoined{false};
  std::mutex holdMutex;
  std::condition_variable holdChanged;
  bool holdJoined = false;
  bool holdParameters = false;
};
