#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/log/Log.h"

namespace platform {

// One background thread that runs a secret store's operations in the order they were asked
// for, so the main thread never waits on a slow keyring or disk. Destroying it runs what is
// still queued, then joins.
class SecretStoreWorker {
 public:
  SecretStoreWorker();
  ~SecretStoreWorker();
  SecretStoreWorker(const SecretStoreWorker&) = delete;
  SecretStoreWorker& operator=(const SecretStoreWorker&) = delete;

  void Post(std::function<void()> job);

  // Runs `job` after everything queued and returns its result, or nothing when that takes
  // longer than `limit` (the job still runs to its end; its result is dropped).
  template <class T>
  std::optional<T> Call(std::function<T()> job, std::chrono::milliseconds limit) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> result = promise->get_future();
    Post([promise, job = std::move(job)] {
      try {
        promise->set_value(job());
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    if (result.wait_for(limit) != std::future_status::ready) {
      return std::nullopt;
    }
    try {
      return result.get();
    } catch (const std::exception& e) {
      Log::Error("Secret store operation failed: {0}", e.what());
      return std::nullopt;
    }
  }

  // True once everything queued so far has run, false when that takes longer than `limit`.
  bool Flush(std::chrono::milliseconds limit);

  // A job's failure, kept until TakeFailure (the first one since it was last taken).
  void RecordFailure(std::string why);
  std::optional<std::string> TakeFailure();

 private:
  void Run();

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  std::optional<std::string> failure;
  std::thread thread;
};

}  // namespace platform
