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

  uint64_t SamplesPlayed() const;
  double SecondsPlayed() const;
  std::vector<int16_t> Samples() const;
  // Forgets the samples and the count.
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<int16_t> samples;
};

}  // namespace platform
