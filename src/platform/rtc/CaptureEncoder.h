#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class OpusFrameEncoder;
}

namespace platform::rtc {

// Turns the microphone's samples into 20 ms Opus frames on a thread of its own, so that a frame
// of the main thread only hands over what it captured. Each completed frame goes to the rooms
// that were publishing when its last samples were captured.
class CaptureEncoder {
 public:
  struct Destination {
    std::string roomId;
    std::string userId;
  };
  // Called on the encoder's thread for each frame and room.
  using Sender = std::function<void(const Destination& to, std::string payload)>;

  explicit CaptureEncoder(Sender send);
  // Encodes what was handed over, then joins the thread.
  ~CaptureEncoder();
  CaptureEncoder(const CaptureEncoder&) = delete;
  CaptureEncoder& operator=(const CaptureEncoder&) = delete;

  // A quarter of a second of audio at most waits for the encoder.
  static constexpr size_t kMaxQueuedSamples = 12000;

  // Waits while the encoder is that far behind.
  void Push(std::vector<int16_t> samples, std::vector<Destination> to);
  // Drops a part frame, so that a later capture starts on a fresh frame.
  void Reset();
  // Waits until everything handed over so far has been encoded and sent.
  void Flush();

 private:
  struct Job {
    std::vector<int16_t> samples;
    std::vector<Destination> to;
    bool reset = false;
  };

  void Run();
  void Encode(Job& job);

  Sender send;
  std::unique_ptr<OpusFrameEncoder> encoder;
  std::vector<int16_t> pending;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  size_t queuedSamples = 0;
  uint64_t pushed = 0;
  uint64_t done = 0;
  bool stopping = false;
  std::thread thread;
};

}  // namespace platform::rtc
