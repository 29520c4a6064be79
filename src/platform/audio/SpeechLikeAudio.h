#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Audio that a voice-activity detector takes for someone talking, for headless runs and tests:
// voiced syllables of 120-300 ms (a fundamental of 110-220 Hz gliding within the syllable, its
// harmonics shaped by vowel formants, a smooth rise and fall) between pauses of 60-200 ms, at
// about -20 dBFS RMS and never clipping. 48 kHz mono. The same seed gives the same samples, and
// a longer run begins with the samples of a shorter one.
class SpeechLikeAudio {
 public:
  static std::vector<int16_t> Generate(double seconds, uint32_t seed = 1);
};

}  // namespace platform
