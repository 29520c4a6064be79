/*
 * Passes jobs from Post to a single thread through a queue; one mutex guards the queue, the stop
 * flag and the recorded failure.
 */
#include "platform/storage/SecretStoreWorker.h"

#include <utility>

#include "platform/log/Log.h"

namespace platform {

SecretStoreWorker::SecretStoreWorker() : thread([this] { Run(); }) {}

SecretStoreWorker::~SecretStoreWorker() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  thread.join();
}

void SecretStoreWorker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
  }
  wake.notify_one();
}

bool SecretStoreWorker::Flush(std::chrono::milliseconds limit) {
  // The empty job is a marker: in a first-in, first-out queue it finishes only after everything
  // posted before it.
  return Call<bool>([] { return true; }, limit).has_value();
}

void SecretStoreWorker::RecordFailure(std::string why) {
  std::lock_guard lock(mutex);
  if (!failure) {
    failure = std::move(why);
  }
}

std::optional<std::string> SecretStoreWorker::TakeFailure() {
  std::lock_guard lock(mutex);
  return std::exchange(failure, std::nullopt);
}

void SecretStoreWorker::Run() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      // Stopping alone does not end the loop; the queue must be empty too, so jobs already posted
      // still run.
      if (jobs.empty()) {
        return;
      }
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    // Runs without the lock, so a job can call RecordFailure and other threads can Post meanwhile.
    try {
      job();
    } catch (const std::exception& e) {
      Log::Error("Secret store operation failed: {0}", e.what());
    }
  }
}

}  // namespace platform
