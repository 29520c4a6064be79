#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// 16-bit PCM in a RIFF/WAVE file: written for a transcription request, read from a speech
// answer (mono, or its channels mixed down).
class WavFile {
 public:
  struct Clip {
    int sampleRate = 0;
    std::vector<int16_t> samples;
  };

  static std::string Encode(const std::vector<int16_t>& samples, int sampleRate);
  // None when the bytes are not 16-bit PCM WAVE.
  static std::optional<Clip> Decode(std::string_view bytes);
};

}  // namespace devserver
