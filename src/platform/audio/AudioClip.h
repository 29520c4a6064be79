#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

// A sound to play, held whole in memory at 48 kHz mono.
class AudioClip {
 public:
  // A WAV file, resampled; null, with an error logged, when it cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

  double LengthSeconds() const;

  std::vector<int16_t> samples;
};

}  // namespace platform
