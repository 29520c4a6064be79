/*
 * Times one 1/60 s step of the app's frame loop in three states: bare, with the Main scene idle,
 * and with a voice conversation running. The last two share a fixture that runs the backend, the
 * room service and its agents in this process, signs a user in over HTTP and steps the scene for a
 * while before timing begins. SMS codes and agent requests come back through callbacks into the
 * fixture's members, so its order of construction and teardown matters.
 */
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "conversation/Home.h"
#include "conversation/MainScene.h"
#include "devserver/DevServer.h"
#include "devserver/agent/RoomAgents.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"
#include "ui/UIAnimationManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The "Main" scene of a signed-in user, on the local backend and an in-process room service
// whose agent joins when the app does.
class MainScreen {
 public:
  MainScreen() {
    platform::Logger::Instance().SetStderrEnabled(false);
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-home-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    rooms.Start();
    devserver::DevServerOptions options;
    options.databasePath = folder / "backend.sqlite3";
    options.onSmsCode = [this](const std::string&, const std::string& code) {
      std::lock_guard lock(mutex);
      smsCode = code;
    };
    // Reads agents when called, not when set: the agents need the backend to exist first, so the
    // pointer is still null here.
    options.sendAgent = [this](const devserver::AgentRequest& request) {
      return agents->Send(request);
    };
    options.onHistoryAnswered = [this](int64_t userId) { agents->HistoryAnswered(userId); };
    backend = std::make_unique<devserver::DevServer>(options);
    agents = std::make_unique<devserver::RoomAgents>(rooms.Url(), *backend);
    // Started after agents is filled, since a request may call back into it. Port 0 leaves the
    // choice of port open, so the URL is built afterwards from Port().
    backend->Start(0);
    const std::string url = "http://127.0.0.1:" + std::to_string(backend->Port());

    app::AppSettings settings;
    settings.backendUrl = url + "/";
    settings.roomUrl = rooms.Url();
    services = std::make_unique<app::AppServices>(settings);
    platform::FrameLoop& loop = services->Loop();
    loop.Scenes().Register("Main", app::BuildMainScene);
    auto& manager =
        loop.Scenes().CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
    loop.Step(kFrame);
    manager.MutableUserData() = SignIn(url);
    loop.Scenes().LoadSceneAsync("Main");
    // 360 frames are 6 s of app time, stepped without sleeping; the asynchronous load has to
    // finish within them for Home to be found.
    Run(360);
    home = loop.Scenes().FindComponent<app::Home>();
  }
  ~MainScreen() {
    // The app goes first, as the client of the rest, then the agents, which were built on
    // *backend. The folder goes last because it holds the backend's database.
    services.reset();
    agents.reset();
    backend.reset();
    rooms.Stop();
    std::filesystem::remove_all(folder);
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      services->Loop().Step(kFrame);
    }
  }

  // Taps the microphone switch and waits, in real time for the network, until the capture runs.
  bool StartVoice() {
    home->OnClickMicSwitch();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      services->Loop().Step(kFrame);
      // A running capture is not enough: a pending notify routine or settling would add its own
      // work to the timed frames.
      if (home->rtcEngine != nullptr && home->rtcEngine->Capturing() &&
          !home->currentNotifyRoutine && !home->IsSettling()) {
        return true;
      }
      // Each pass advances the app by about 16.7 ms but sleeps for 1 ms, so app time can run well
      // ahead of the 10 s real-time limit.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::unique_ptr<app::AppServices> services;
  app::Home* home = nullptr;

 private:
  // Relies on onSmsCode having run by the time send_code is answered: the code is read once,
  // without waiting.
  app::UserData SignIn(const std::string& url) {
    httplib::Client client(url);
    const std::string phone = R"({"phone_number":"13800000099"})";
    client.Post("/api/auth/send_code", phone, "application/json");
    std::string code;
    {
      std::lock_guard lock(mutex);
      code = smsCode;
    }
    const auto login = client.Post("/api/auth/login",
                                   R"({"phone_number":"13800000099","verification_code":")" + code +
                                       R"(","referral_code":"COMPANION1"})",
                                   "application/json");
    const auto account = nlohmann::json::parse(login->body);
    app::UserData user;
    user.user_id = account.value("user_id", 0);
    user.access_token = account.value("access_token", "");
    user.nickname = "小明";
    user.age = 25;
    user.onboarding = 1;
    return user;
  }

  std::filesystem::path folder;
  // The app id comes from default options because the backend's options leave roomAppId at its
  // default, so both sides agree.
  platform::rtc::RoomServer rooms{
      {platform::RoomToken::ProcessKey(), devserver::DevServerOptions().roomAppId, {}, {}}};
  std::unique_ptr<devserver::RoomAgents> agents;
  std::unique_ptr<devserver::DevServer> backend;
  // Guards smsCode, which the backend's callback writes and SignIn reads.
  std::mutex mutex;
  std::string smsCode;
};

void BM_BareFrameStep(benchmark::State& state) {
  platform::Logger::Instance().SetStderrEnabled(false);
  app::AppServices services;
  for (auto _ : state) {
    services.Loop().Step(kFrame);
  }
}
BENCHMARK(BM_BareFrameStep)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MainIdleFrame(benchmark::State& state) {
  MainScreen screen;
  for (auto _ : state) {
    screen.services->Loop().Step(kFrame);
  }
}
BENCHMARK(BM_MainIdleFrame)->Repetitions(5)->ReportAggregatesOnly(true);

// Voice active, the user speaking all the time: every frame's share of speech is captured and
// handed to the encoder (whose thread does not count: the figure is the main thread's CPU).
void BM_MainVoiceConversationFrame(benchmark::State& state) {
  MainScreen screen;
  // Without this return, a failed start would be timed as if it were a conversation.
  if (!screen.StartVoice()) {
    state.SkipWithError("the voice conversation did not start");
    return;
  }
  screen.services->Capture().FeedSpeechLike(11);
  for (auto _ : state) {
    screen.services->Loop().Step(kFrame);
  }
}
BENCHMARK(BM_MainVoiceConversationFrame)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
