/*
 * Turns speexdsp's verdict on each frame into start and end events. Push keeps two pieces of
 * state, whether a turn is on and how many quiet frames have followed its last voiced one, and
 * Reset clears both.
 */
#include "platform/audio/SpeechDetector.h"

#include <speex/speex_preprocess.h>

#include <algorithm>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {
constexpr size_t kFrame = AudioFormat::kFrameSamples;
}  // namespace

// The pause is rounded down to whole frames, but to no fewer than one: 510 ms gives 25 frames, so
// Pause answers 500 ms, and 10 ms gives one frame.
SpeechDetector::SpeechDetector(std::chrono::milliseconds endOfSpeech)
    : state(speex_preprocess_state_init(static_cast<int>(kFrame), AudioFormat::kSampleRate)),
      endFrames(
          std::max<int>(1, static_cast<int>(endOfSpeech.count() / AudioFormat::kFrameMillis))) {
  int on = 1;
  int off = 0;
  speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_VAD, &on);
  // Only the detector's verdict is used, never the cleaned samples.
  speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &off);
}

SpeechDetector::~SpeechDetector() {
  speex_preprocess_state_destroy(state);
}

std::chrono::milliseconds SpeechDetector::Pause() const {
  return std::chrono::milliseconds(endFrames * AudioFormat::kFrameMillis);
}

void SpeechDetector::Reset() {
  // The preprocessor's own state is kept, so what it has learned of the signal survives.
  speaking = false;
  quietFrames = 0;
}

SpeechDetector::Event SpeechDetector::Push(const std::vector<int16_t>& frame) {
  if (frame.size() != kFrame) {
    return Event::None;
  }
  // The preprocessor works in place.
  work.assign(frame.begin(), frame.end());
  const bool voiced = speex_preprocess_run(state, work.data()) != 0;
  if (voiced) {
    quietFrames = 0;
    if (!speaking) {
      speaking = true;
      return Event::Started;
    }
    return Event::None;
  }
  // Quiet frames count only within a turn, and a voiced one restarts the count.
  if (speaking && ++quietFrames >= endFrames) {
    speaking = false;
    quietFrames = 0;
    return Event::Ended;
  }
  return Event::None;
}

}  // namespace platform
