#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/PlaybackSink.h"

namespace platform {

// The speaker of headless runs: counts and keeps every sample it is given, in arrival order.
class HeadlessPlayback : public PlaybackSink {
 public:
  void Play(const int16_t* samples, size_t count) override;
  // Passes what it is given on to a real speaker as well (null: none). While it does, samples
  // are counted but not kept, so a long session holds no audio.
  void SetForward(PlaybackSink* sink);

  uint64_t SamplesPlayed() const;
  double SecondsPlayed() const;
  std::vector<int16_t> Samples() const;
  // Forgets the samples and the count.
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<int16_t> samples;
  uint64_t forwardedSamples = 0;
  PlaybackSink* forward = nullptr;
};

}  // namespace platform
