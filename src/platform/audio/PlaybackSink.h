#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A speaker: takes mono samples at AudioFormat::kSampleRate. Thread-safe, since decoded audio
// arrives on the room's I/O thread.
class PlaybackSink {
 public:
  virtual ~PlaybackSink();

  virtual void Play(const int16_t* samples, size_t count) = 0;
};

}  // namespace platform
