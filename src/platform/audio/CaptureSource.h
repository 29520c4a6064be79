#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A microphone: mono samples at AudioFormat::kSampleRate, read from the main thread.
class CaptureSource {
 public:
  virtual ~CaptureSource();

  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Capturing() const = 0;
  // Copies up to `maxSamples` of what was captured since the last read; answers how many.
  virtual size_t Read(int16_t* samples, size_t maxSamples) = 0;
};

}  // namespace platform
