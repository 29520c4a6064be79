/*
 * Collects work under a lock and runs it in batches without the lock.
 */
#include "platform/engine/MainThreadQueue.h"

#include "platform/log/Log.h"

namespace platform {

MainThreadQueue::MainThreadQueue() : mainThread(std::this_thread::get_id()) {}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex);
  pending.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex);
    // Swapping keeps the lock short and lets running work call Post without deadlock; both vectors
    // keep their buffers for reuse.
    running.swap(pending);
  }
  for (auto& work : running) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error("Main-thread work failed: {0}", e.what());
    }
  }
  running.clear();
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex);
  return pending.empty();
}

}  // namespace platform
