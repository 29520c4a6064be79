#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::rtc {
class RoomPeer;
}

namespace devserver {

// The local agent's video: the moving colour bars published from its peer at a steady rate, on a
// thread of its own, until this is destroyed (before the peer).
class AgentVideoPattern {
 public:
  struct Options {
    int width = 640;
    int height = 360;
    int framesPerSecond = 15;
  };

  AgentVideoPattern(platform::rtc::RoomPeer& peer, Options options);
  explicit AgentVideoPattern(platform::rtc::RoomPeer& peer) : AgentVideoPattern(peer, Options{}) {}
  ~AgentVideoPattern();
  AgentVideoPattern(const AgentVideoPattern&) = delete;
  AgentVideoPattern& operator=(const AgentVideoPattern&) = delete;

  uint64_t FramesSent() const { return sent; }

 private:
  void Run();

  platform::rtc::RoomPeer& peer;
  Options options;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::atomic<uint64_t> sent{0};
  std::thread thread;
};

}  // namespace devserver
