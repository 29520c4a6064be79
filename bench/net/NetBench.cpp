// Sequential GETs through the client against the same GETs through a bare reused libcurl
// handle; the run ends with their ratio. And the cost of a frame while 100 requests are in
// flight. Run a release build: bench_net
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/FrameLoop.h"
#include "platform/net/HttpClient.h"
#include "support/MedianRatioReporter.h"

using namespace platform;

namespace {

constexpr int kSequentialGets = 1000;
constexpr int kInFlight = 100;

// A loopback server answering "pong". The sequential runs use the default thread pool; the
// in-flight run needs a thread for each of its kept-alive connections.
class PingServer {
 public:
  explicit PingServer(size_t threads = 0) {
    if (threads > 0) {
      server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
      server.set_keep_alive_max_count(1000000);
    }
    server.set_tcp_nodelay(true);
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("pong", "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~PingServer() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/ping"; }

  static PingServer& Sequential() {
    static PingServer instance;
    return instance;
  }
  static PingServer& Wide() {
    static PingServer instance(2 * kInFlight);
    return instance;
  }

 private:
  httplib::Server server;
  int port = -1;
  std::thread thread;
};

// Accepts connections into its backlog and never answers.
class SilentListener {
 public:
  SilentListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 2 * kInFlight) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

 private:
  int fd = -1;
  int port = 0;
};

void BM_ClientSequentialGets(benchmark::State& state) {
  FrameLoop loop;
  HttpClient client(loop.Queue());
  HttpRequest request;
  request.url = PingServer::Sequential().Url();
  request.timeoutSeconds = 10;
  int failures = 0;
  auto fetchAll = [&]() -> Task<void> {
    for (int i = 0; i < kSequentialGets; ++i) {
      const HttpResponse response = co_await client.SendAsync(request);
      failures += response.status == 200 ? 0 : 1;
    }
  };
  for (auto _ : state) {
    Task<void> run = fetchAll();
    while (!run.IsDone()) {
      loop.Step(1.0 / 60);
    }
  }
  if (failures > 0) {
    state.SkipWithError("some requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kSequentialGets);
}
BENCHMARK(BM_ClientSequentialGets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

size_t Collect(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

void BM_EasyPerformSequentialGets(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* easy = curl_easy_init();
  std::string body;
  const std::string url = PingServer::Sequential().Url();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  int failures = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSequentialGets; ++i) {
      body.clear();
      failures += curl_easy_perform(easy) == CURLE_OK ? 0 : 1;
    }
  }
  curl_easy_cleanup(easy);
  if (failures > 0) {
    state.SkipWithError("some requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kSequentialGets);
}
BENCHMARK(BM_EasyPerformSequentialGets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One frame while 100 requests are in flight, 4 ms after the previous one so answers pile up
// as they would between real frames. Answering: each answer's callback sends the next request,
// so a frame drains up to 100 completions. Silent: the 100 wait on a listener that never
// answers.
void BM_FrameStepWith100InFlight(benchmark::State& state) {
  const bool answering = state.range(0) == 1;
  SilentListener silent;
  FrameLoop loop;
  HttpClientOptions options;
  options.maxIdleConnections = 2 * kInFlight;
  HttpClient client(loop.Queue(), options);
  HttpRequest request;
  request.url = answering ? PingServer::Wide().Url() : silent.Url();
  request.timeoutSeconds = 60;
  size_t completed = 0;
  std::function<void(HttpResponse)> again = [&](HttpResponse) {
    ++completed;
    client.Send(request, again);
  };
  // A few new connections per frame: the server's short listen backlog drops a burst of a
  // hundred, and a dropped connect waits a second to retry.
  for (int i = 0; i < kInFlight; ++i) {
    client.Send(request, again);
    if (i % 5 == 4) {
      loop.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }
  for (int i = 0; i < 50; ++i) {
    loop.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  const size_t before = completed;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    const auto start = std::chrono::steady_clock::now();
    loop.Step(1.0 / 60);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["answers/frame"] =
      static_cast<double>(completed - before) / static_cast<double>(state.iterations());
  if (client.InFlight() != static_cast<size_t>(kInFlight)) {
    state.SkipWithError("requests went missing");
  }
}
BENCHMARK(BM_FrameStepWith100InFlight)
    ->ArgName("answering")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(250)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::MedianRatioReporter::Main(
      argc, argv,
      {{"BM_ClientSequentialGets", "BM_EasyPerformSequentialGets",
        "client / easy perform, medians of " + std::to_string(kSequentialGets) + " sequential GETs",
        " (target <= 1.2)"}});
}
