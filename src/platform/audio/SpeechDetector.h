#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

struct SpeexPreprocessState_;

namespace platform {

// Finds the user's spoken turns in a 48 kHz mono stream with speexdsp's voice-activity detector,
// one 20 ms frame at a time: a turn starts with the first frame it takes for speech and ends once
// `endOfSpeech` of the stream has passed without any. Counting the stream's own frames keeps the
// pause in the time of whoever sends them.
class SpeechDetector {
 public:
  enum class Event { None, Started, Ended };

  explicit SpeechDetector(std::chrono::milliseconds endOfSpeech);
  ~SpeechDetector();
  SpeechDetector(const SpeechDetector&) = delete;
  SpeechDetector& operator=(const SpeechDetector&) = delete;

  // One frame of AudioFormat::kFrameSamples; anything else is ignored.
  Event Push(const std::vector<int16_t>& frame);
  // Forgets a turn in progress.
  void Reset();
  bool InSpeech() const { return speaking; }
  // How much of the stream an Ended comes after the last frame of speech.
  std::chrono::milliseconds Pause() const;

 private:
  SpeexPreprocessState_* state;
  std::vector<int16_t> work;
  int quietFrames = 0;
  int endFrames;
  bool speaking = false;
};

}  // namespace platform
