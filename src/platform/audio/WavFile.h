#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A RIFF/WAVE file of 16-bit PCM, mono or stereo, at any rate. Stereo is mixed down to mono on
// reading; anything else is refused with an error that says why.
class WavFile {
 public:
  // Null, with `error` set, for a file that cannot be read or is not such a WAV. Chunk sizes are
  // checked against the file's length, so a broken header never makes it read past its end.
  static std::optional<WavFile> Read(const std::filesystem::path& file, std::string* error);
  // A mono 16-bit PCM file.
  static bool Write(const std::filesystem::path& file, const std::vector<int16_t>& samples,
                    int sampleRate, std::string* error);

  // The samples at 48 kHz, interpolated linearly.
  std::vector<int16_t> ResampledTo48k() const;

  int sampleRate = 0;
  std::vector<int16_t> samples;  // mono
};

}  // namespace platform
