#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Noises and tones that are not speech, for headless runs, tests and benchmarks: 48 kHz mono,
// each at a given RMS level in dBFS (clipped at full scale). The same seed gives the same
// samples.
class SyntheticAudio {
 public:
  enum class Noise { White, Pink, Brown };

  static std::vector<int16_t> MakeNoise(Noise colour, double seconds, double dbfs,
                                        uint32_t seed = 1);
  // A sine of each frequency, equally loud, together at `dbfs`.
  static std::vector<int16_t> Tones(const std::vector<double>& hertz, double seconds, double dbfs);
  // RMS in dBFS, or -100 for silence.
  static double LevelDb(const std::vector<int16_t>& samples);
  // `samples` scaled to `dbfs`.
  static std::vector<int16_t> AtLevel(const std::vector<int16_t>& samples, double dbfs);
  // `b` added into `a` (a's length), saturating.
  static std::vector<int16_t> Mixed(const std::vector<int16_t>& a, const std::vector<int16_t>& b);
};

}  // namespace platform
