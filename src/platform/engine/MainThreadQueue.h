#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Work posted from any thread, run on the main thread at the start of the next frame in the
// order it arrived.
class MainThreadQueue {
 public:
  MainThreadQueue();

  void Post(std::function<void()> work);
  // Runs what was queued when the drain began; work posted meanwhile waits for the next frame,
  // so a callback that posts again cannot hold the frame forever.
  void Drain();
  bool Empty() const;
  // Blocks until work is posted or `limit` has passed; true when work waits. For a loop with
  // nothing to do before its next frame: it wakes when an answer arrives, not a frame later.
  // Waking a sleeping thread costs tens of microseconds, so a caller that expects an answer soon
  // (a request in flight) may first watch for it for up to `watch`; an idle caller passes none.
  bool WaitForWork(std::chrono::nanoseconds limit,
                   std::chrono::nanoseconds watch = std::chrono::nanoseconds::zero());

  bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }
  // The frame loop's thread; set when the loop is created.
  void BindToCurrentThread() { mainThread = std::this_thread::get_id(); }

 private:
  mutable std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::vector<std::function<void()>> running;
  // Set with the first post after a drain: a frame with nothing posted takes no lock, so it
  // never holds up a worker thread that posts.
  std::atomic<bool> hasWork{false};
  std::condition_variable posted;
  int waiters = 0;
  std::thread::id mainThread;
};

}  // namespace platform
