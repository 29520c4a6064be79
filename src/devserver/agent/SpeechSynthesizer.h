#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

// Speech from text with espeak-ng, Mandarin ("cmn") unless another voice is named, resampled to
// the room's 48 kHz mono.
// espeak-ng keeps its state in globals, so every use of it in the process goes through here, one
// at a time; any thread may call.
class SpeechSynthesizer {
 public:
  static constexpr const char* kMandarin = "cmn";
  static constexpr const char* kEnglish = "en";

  // Empty when espeak-ng or the voice is not available.
  static std::vector<int16_t> Speak(const std::string& text, const char* voice = kMandarin);
  static bool Available();
};

}  // namespace devserver
