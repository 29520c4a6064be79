#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpClientOptions.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTransfer.h"

namespace platform {

// The thread that moves every request of one client: one multi handle, so connections and
// resolved names are reused across requests. It sleeps in the multi poll until the network or a
// new command wakes it.
class HttpWorker {
 public:
  // Runs on the worker thread for every request that was started and not aborted.
  using Completion = std::function<void(uint64_t id, HttpResponse response)>;

  HttpWorker(HttpClientOptions options, Completion onComplete);
  // Aborts what is still running, without completions, and joins the thread.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Start(uint64_t id, HttpRequest request);
  void Abort(uint64_t id);

 private:
  struct Command {
    uint64_t id;
    std::optional<HttpRequest> request;  // empty: abort
  };

  void Enqueue(Command command);
  void Run();
  // True when a command arrived within the grace period.
  bool LingerForCommands();
  void Begin(uint64_t id, HttpRequest request);
  void Release(uint64_t id);
  // Hands finished transfers over; true when there were any.
  bool Harvest();
  CURL* TakeHandle();
  // Keeps a finished handle for the next request (up to a few), or frees it.
  void Recycle(CURL* easy);

  HttpClientOptions options;
  Completion onComplete;
  CURLM* multi;
  std::unordered_map<uint64_t, std::unique_ptr<HttpTransfer>> transfers;
  std::vector<CURL*> spareHandles;

  std::mutex mutex;
  std::vector<Command> commands;
  std::atomic<bool> commandsWaiting{false};
  std::atomic<bool> lingering{false};
  bool stopping = false;
  std::thread thread;
};

}  // namespace platform
