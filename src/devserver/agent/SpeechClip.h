#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/audio/SpeechDetector.h"

namespace devserver {

// The user's speech in one turn as the detector cut it, from a little before the frame it took
// for speech (it needs a few frames to be sure) to the frame that ended the turn, at most a
// minute of it.
class SpeechClip {
 public:
  // Each frame of the user's stream with what the detector made of it.
  void Push(const std::vector<int16_t>& frame, platform::SpeechDetector::Event event);
  // The last turn's speech; empty when none has ended since the last Take.
  std::vector<int16_t> Take();

 private:
  std::deque<std::vector<int16_t>> before;
  std::vector<int16_t> speech;
  bool speaking = false;
  bool ended = false;
};

}  // namespace devserver
