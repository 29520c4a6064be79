#pragma once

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

  bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }
  // The frame loop's thread; set when the loop is created.
  void BindToCurrentThread() { mainThread = std::this_thread::get_id(); }

 private:
  mutable std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::vector<std::function<void()>> running;
  std::thread::id mainThread;
};

}  // namespace platform
