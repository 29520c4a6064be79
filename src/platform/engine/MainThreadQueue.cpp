/*
 * Hands work from posting threads to the one that drains. Post appends under the mutex and raises
 * a flag, which Drain and the watching part of WaitForWork read without locking. The work runs
 * with the mutex released, so it may post again.
 */
#include "platform/engine/MainThreadQueue.h"

#include <algorithm>

#include "platform/engine/CpuRelax.h"
#include "platform/log/Log.h"

namespace platform {

MainThreadQueue::MainThreadQueue() : mainThread(std::this_thread::get_id()) {}

void MainThreadQueue::Post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(work));
    hasWork.store(true, std::memory_order_release);
    // Read under the mutex that guards the count, so a waiter is either counted here or finds the
    // new work before it sleeps.
    wake = waiters > 0;
  }
  if (wake) {
    posted.notify_one();
  }
}

void MainThreadQueue::Drain() {
  if (!hasWork.load(std::memory_order_acquire)) {
    return;
  }
  {
    std::lock_guard lock(mutex);
    running.swap(pending);
    hasWork.store(false, std::memory_order_relaxed);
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
  return !hasWork.load(std::memory_order_acquire);
}

bool MainThreadQueue::WaitForWork(std::chrono::nanoseconds limit, std::chrono::nanoseconds watch) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto watchEnd = start + std::min(watch, limit);
  while (Clock::now() < watchEnd) {
    if (hasWork.load(std::memory_order_acquire)) {
      return true;
    }
    for (int i = 0; i < 32; ++i) {
      CpuRelax();
    }
  }
  // After a full watch this can be zero or negative; wait_for then tests the predicate and returns
  // without sleeping.
  limit -= std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
  std::unique_lock lock(mutex);
  ++waiters;
  const bool arrived = posted.wait_for(lock, limit, [this] { return !pending.empty(); });
  --waiters;
  return arrived;
}

}  // namespace platform
