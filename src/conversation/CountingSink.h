#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/PlaybackSink.h"

namespace app {

// A speaker in front of another: passes every sample on and counts them, so that whoever reads
// the other speaker's total can tell these samples apart from the rest.
class CountingSink : public platform::PlaybackSink {
 public:
  explicit CountingSink(platform::PlaybackSink& next) : next(next) {}

  void Play(const int16_t* samples, size_t count) override;
  uint64_t SamplesPassed() const { return passed.load(); }

 private:
  platform::PlaybackSink& next;
  std::atomic<uint64_t> passed{0};
};

}  // namespace app
