#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

// Mandarin speech from text: espeak-ng's "cmn" voice, resampled to the room's 48 kHz mono.
// espeak-ng keeps its state in globals, so every use of it in the process goes through here, one
// at a time; any thread may call.
class SpeechSynthesizer {
 public:
  // Empty when espeak-ng or its Mandarin voice is not available.
  static std::vector<int16_t> Speak(const std::string& text);
  static bool Available();
};

}  // namespace devserver
