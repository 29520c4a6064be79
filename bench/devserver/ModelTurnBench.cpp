// What the local agent adds to a model's own latency, end to end: the backend, the room service
// and the app's peer in one process, the agent answering through a streaming chat model on
// loopback that waits 100 ms before its first token (a small local model's time). Run a release
// build: bench_agent_model
//
//   BM_FirstSubtitleAfterFirstSentence: from the model writing the token that ends the first
//     sentence to the app receiving its "subv".
//   BM_OverheadOverTimeToFirstToken: from the app sending a text to its first "subv", less the
//     model's own time from the request to that token.
// Each reports median and p95 (counters, in milliseconds) over its iterations; each turn is heard
// out before the next. A model much faster to its first token than 40 ms shows some 20 ms more:
// the room connection's small writes then wait for the delayed acknowledgement of the "conv" 2
// before them.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/DevServer.h"
#include "devserver/agent/RoomAgents.h"
#include "platform/log/Logger.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kTimeToFirstToken = std::chrono::milliseconds(100);
constexpr const char* kRoomKey = "bench-room-key";

double Millis(Steady::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Streams "你好呀！" in three tokens after the time to first token, noting when the request
// arrived and when the last token of the sentence was written.
class StreamingModel {
 public:
  StreamingModel() {
    server.Post("/v1/chat/completions", [this](const httplib::Request&, httplib::Response& res) {
      const auto arrived = Steady::now();
      res.set_chunked_content_provider(
          "text/event-stream", [this, arrived](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(kTimeToFirstToken);
            for (const char* token : {"你好", "呀", "！"}) {
              const nlohmann::json chunk = {{"choices", {{{"delta", {{"content", token}}}}}}};
              const std::string event = "data: " + chunk.dump() + "\n\n";
              sink.write(event.data(), event.size());
            }
            {
              std::lock_guard lock(mutex);
              requestAt = arrived;
              sentenceAt = Steady::now();
            }
            const std::string done = "data: [DONE]\n\n";
            sink.write(done.data(), done.size());
            sink.done();
            return true;
          });
    });
    // Each token leaves as it is written, as a model server's do, not held for the last ACK.
    server.set_tcp_nodelay(true);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::yield();
    }
  }
  ~StreamingModel() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/v1"; }
  std::pair<Steady::time_point, Steady::time_point> LastTimes() {
    std::lock_guard lock(mutex);
    return {requestAt, sentenceAt};
  }

 private:
  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  Steady::time_point requestAt;
  Steady::time_point sentenceAt;
};

// The backend, its agent and the app's peer in a room, signed in and joined.
class Conversation {
 public:
  Conversation() {
    platform::Logger::Instance().SetStderrEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-agent-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    rooms.Start();
    devserver::DevServerOptions options;
    options.databasePath = folder / "devserver.sqlite3";
    options.roomKey = kRoomKey;
    options.log = [](const std::string&) {};
    options.onSmsCode = [this](const std::string&, const std::string& sent) { code = sent; };
    options.sendAgent = [this](const devserver::AgentRequest& r) { return agents->Send(r); };
    options.onHistoryAnswered = [this](int64_t id) { agents->HistoryAnswered(id); };
    options.agent.models.chatUrl = model.Url();
    backend = std::make_unique<devserver::DevServer>(options);
    agents = std::make_unique<devserver::RoomAgents>(rooms.Url(), *backend);
    backend->Start(0);
    httplib::Client http("127.0.0.1", backend->Port());
    const auto post = [&](const std::string& path, const nlohmann::json& body,
                          const std::string& token = "") {
      httplib::Headers headers;
      if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
      }
      return nlohmann::json::parse(http.Post(path, headers, body.dump(), "application/json")->body);
    };
    post("/api/auth/send_code", {{"phone_number", "13800138000"}});
    const auto login = post("/api/auth/login", {{"phone_number", "13800138000"},
                                                {"verification_code", code},
                                                {"referral_code", "COMPANION1"}});
    const std::string token = login.at("access_token");
    const int64_t userId = login.at("user_id");
    const auto connection =
        nlohmann::json::parse(http.Get("/api/rtc/create_connection?uid=" + std::to_string(userId),
                                       {{"Authorization", "Bearer " + token}})
                                  ->body)
            .at("data");
    app = std::make_unique<platform::rtc::RoomPeer>(rooms.Url());
    platform::rtc::RoomPeer::Handlers handlers;
    handlers.onMessage = [this](const platform::rtc::RoomPeer::Message& message) {
      if (message.from == "bot" && message.text.find("\"Code\":5") != std::string::npos) {
        std::lock_guard lock(mutex);
        ++replied;
        arrived.notify_all();
      }
      if (message.from == "bot" && message.text.find("\"subv\"") != std::string::npos) {
        std::lock_guard lock(mutex);
        subtitles.push_back(Steady::now());
        arrived.notify_all();
      }
    };
    app->SetHandlers(std::move(handlers));
    app->Join(connection.at("room_id"), connection.at("user_id"), connection.at("rtc_token"));
    post("/api/user/joined_room",
         {{"uid", connection.at("user_id")},
          {"room_id", connection.at("room_id")},
          {"rtc_token", connection.at("rtc_token")},
          {"onboarding", false}},
         token);
  }
  ~Conversation() {
    app.reset();
    backend->Stop();
    agents.reset();
    backend.reset();
    std::filesystem::remove_all(folder);
  }

  // Sends a text; the time it was sent and the time its subtitle arrived.
  std::pair<Steady::time_point, Steady::time_point> Turn() {
    std::unique_lock lock(mutex);
    const size_t before = subtitles.size();
    replied = 0;
    lock.unlock();
    const auto sent = Steady::now();
    app->Send(nlohmann::json{{"msg_type", "text_chat"}, {"content", "你好"}}.dump());
    lock.lock();
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return subtitles.size() > before; });
    const auto subtitle = subtitles.size() > before ? subtitles[before] : Steady::now();
    // The reply is heard out, so the next turn does not interrupt it.
    const int done = replied;
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return replied > done; });
    return {sent, subtitle};
  }

  StreamingModel model;

 private:
  std::filesystem::path folder;
  platform::rtc::RoomServer rooms{{kRoomKey, devserver::DevServerOptions().roomAppId, {}, {}}};
  std::string code;
  std::unique_ptr<devserver::DevServer> backend;
  std::unique_ptr<devserver::RoomAgents> agents;
  std::unique_ptr<platform::rtc::RoomPeer> app;
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Steady::time_point> subtitles;
  int replied = 0;
};

void Report(benchmark::State& state, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) {
    return;
  }
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void BM_FirstSubtitleAfterFirstSentence(benchmark::State& state) {
  Conversation conversation;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto [sent, subtitle] = conversation.Turn();
    const auto [request, sentence] = conversation.model.LastTimes();
    samples.push_back(Millis(subtitle - sentence));
    state.SetIterationTime(std::chrono::duration<double>(subtitle - sent).count());
  }
  Report(state, samples);
}
BENCHMARK(BM_FirstSubtitleAfterFirstSentence)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

void BM_OverheadOverTimeToFirstToken(benchmark::State& state) {
  Conversation conversation;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto [sent, subtitle] = conversation.Turn();
    const auto [request, sentence] = conversation.model.LastTimes();
    samples.push_back(Millis((subtitle - sent) - (sentence - request)));
    state.SetIterationTime(std::chrono::duration<double>(subtitle - sent).count());
  }
  Report(state, samples);
}
BENCHMARK(BM_OverheadOverTimeToFirstToken)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
