#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

namespace platform {

// The microphone's audio cleaned before it is sent, with WebRTC's audio processing: the echo of
// what the speaker plays cancelled (the played audio is its reference), steady noise suppressed
// and the level evened out. The library takes 10 ms at a time, so a call gives back the whole
// 10 ms blocks it has and keeps the rest for the next. The reference is taken a block per
// captured block, as a speaker plays it, silence when nothing is due. The canceller needs a
// moment of played speech to learn the echo's path; until it has had it, a captured block
// quieter than the block being played is taken for echo and muted; after it, one 20 dB below
// the played block is taken for what the canceller leaves of the echo, and muted too.
class VoiceProcessing {
 public:
  VoiceProcessing();
  ~VoiceProcessing();
  VoiceProcessing(const VoiceProcessing&) = delete;
  VoiceProcessing& operator=(const VoiceProcessing&) = delete;

  // Audio as it goes to the speaker. Any thread.
  void Played(const int16_t* samples, size_t count);
  // The captured samples, cleaned. The capture thread.
  std::vector<int16_t> Process(const int16_t* samples, size_t count);
  // A new capture: what was kept of the last one and the reference waiting are dropped.
  void Reset();
  // How much the echo canceller took off the echo so far (its return loss enhancement, dB), once
  // it has measured any.
  std::optional<double> EchoReductionDb() const;

 private:
  std::unique_ptr<webrtc::AudioProcessing> apm;
  std::vector<int16_t> pending;
  // Blocks of played sound the canceller has learnt from since the last reset.
  int learntBlocks = 0;
  double gain = 1;
  // The played blocks' levels over the longest echo and its tail that it allows for (400 ms),
  // oldest first.
  std::array<double, 40> playedLevels{};

  mutable std::mutex mutex;
  std::deque<int16_t> reference;
};

}  // namespace platform
