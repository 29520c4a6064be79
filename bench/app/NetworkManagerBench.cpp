#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/socket.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/AppServices.h"
#include "net/NetworkManager.h"
#include "net/UserInfoResponse.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FramePacer.h"
#include "platform/log/Logger.h"
#include "support/MedianRatioReporter.h"

namespace {

constexpr const char* kBody =
    R"({"success":true,"user_id":7,"phone_number":"13800138000","nickname":"小明","age":25})";

// A loopback server answering every GET with a small profile.
class ProfileServer {
 public:
  ProfileServer() {
    server.set_tcp_nodelay(true);
    server.set_socket_options([](int socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kBody, "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::yield();
    }
  }
  ~ProfileServer() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

 private:
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

ProfileServer& Server() {
  static ProfileServer server;
  return server;
}

// Memory-only stores, the profile server as the backend.
app::AppSettings BenchSettings() {
  app::AppSettings settings;
  settings.backendUrl = Server().Url() + "/";
  return settings;
}

// Frames until `done`, the loop waiting between them for posted work as an app with nothing to do
// before its next frame does: it sleeps, and an answer wakes it. With a request in flight it
// watches for the answer a while before it sleeps.
constexpr auto kWatch = std::chrono::microseconds(300);
constexpr auto kNoWatch = std::chrono::microseconds(0);

template <class Done>
void StepUntil(platform::FrameLoop& loop, const platform::HttpClient& client, Done done) {
  constexpr auto kFrame = std::chrono::microseconds(16'667);
  while (!done()) {
    loop.Step(1.0 / 60);
    if (!done()) {
      loop.Queue().WaitForWork(kFrame, client.InFlight() > 0 ? kWatch : kNoWatch);
    }
  }
}

size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// The same request through libcurl alone, on one reused handle: the floor to compare with.
void BM_PlainCurlGet(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  const std::string url = Server().Url() + "/api/auth/user/profile_by_token?user_id=7";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  for (auto _ : state) {
    curl_easy_perform(curl);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_PlainCurlGet)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

// One awaited GET through the app's HTTP layer, parsed into its record, with the frame loop
// driven until the answer has been handled on the main thread. 1,000 of them, one after another.
void BM_NetworkManagerGet(benchmark::State& state) {
  platform::Logger::Instance().SetStderrEnabled(false);
  app::AppServices services(BenchSettings());
  platform::FrameLoop& loop = services.Loop();
  app::NetworkManager& network = app::NetworkManager::Instance();
  for (auto _ : state) {
    auto task =
        network.GetAsync<app::UserInfoResponse>("/api/auth/user/profile_by_token?user_id=7");
    StepUntil(loop, services.Http(), [&] { return task.IsSettled(); });
  }
}
BENCHMARK(BM_NetworkManagerGet)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

// The same GETs with the loop paced as the window paces it (platform::FramePacer): a frame every
// 1/60 s when due, and between frames the loop sleeps on the main-thread queue, an answer
// stepped as soon as it is posted.
void BM_NetworkManagerGetPaced(benchmark::State& state) {
  platform::Logger::Instance().SetStderrEnabled(false);
  app::AppServices services(BenchSettings());
  platform::FrameLoop& loop = services.Loop();
  platform::FramePacer pacer(loop.Queue(), std::chrono::nanoseconds(16'666'667),
                             [&loop](int64_t nanos) { loop.StepNanos(nanos); });
  loop.StepNanos(pacer.BeginFrame());
  app::NetworkManager& network = app::NetworkManager::Instance();
  for (auto _ : state) {
    auto task =
        network.GetAsync<app::UserInfoResponse>("/api/auth/user/profile_by_token?user_id=7");
    while (!task.IsSettled()) {
      if (pacer.WaitOnce(services.Http().InFlight() > 0 ? kWatch : kNoWatch)) {
        loop.StepNanos(pacer.BeginFrame());
      }
    }
  }
  state.counters["steps_between_frames"] = static_cast<double>(pacer.StepsBetweenFrames());
}
BENCHMARK(BM_NetworkManagerGetPaced)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5);

// The platform client alone, driven the same way, to show what the app's layer adds.
void BM_HttpClientGet(benchmark::State& state) {
  platform::FrameLoop loop;
  platform::HttpClient client(loop.Queue());
  platform::HttpRequest request;
  request.url = Server().Url() + "/api/auth/user/profile_by_token?user_id=7";
  request.headers = {{"Accept", "application/json"}, {"User-Agent", "Companion-App/1.0"}};
  request.timeoutSeconds = 30;
  for (auto _ : state) {
    auto task = client.SendAsync(request);
    StepUntil(loop, client, [&] { return task.IsSettled(); });
  }
}
BENCHMARK(BM_HttpClientGet)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

// One frame step while 100 requests are in flight.
void BM_FrameStepWithHundredRequestsInFlight(benchmark::State& state) {
  platform::Logger::Instance().SetStderrEnabled(false);
  app::AppServices services(BenchSettings());
  platform::FrameLoop& loop = services.Loop();
  app::NetworkManager& network = app::NetworkManager::Instance();
  std::vector<platform::Task<app::UserInfoResponse>> tasks;
  for (auto _ : state) {
    state.PauseTiming();
    tasks.clear();
    for (int i = 0; i < 100; ++i) {
      tasks.push_back(network.GetAsync<app::UserInfoResponse>("/api/auth/user/profile_by_token"));
    }
    state.ResumeTiming();
    loop.Step(1.0 / 60);
    state.PauseTiming();
    for (auto& task : tasks) {
      while (!task.IsSettled()) {
        loop.Step(1.0 / 60);
      }
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameStepWithHundredRequestsInFlight)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  return bench::MedianRatioReporter::Main(
      argc, argv,
      {{"BM_NetworkManagerGet", "BM_PlainCurlGet",
        "app layer / plain curl_easy_perform, medians of 1000 sequential GETs", " (target <= 1.1)"},
       {"BM_NetworkManagerGetPaced", "BM_PlainCurlGet",
        "app layer, loop paced as the window's / plain curl_easy_perform, same run",
        " (target <= 1.1)"},
       {"BM_HttpClientGet", "BM_PlainCurlGet",
        "platform client / plain curl_easy_perform, same run", ""}});
}
