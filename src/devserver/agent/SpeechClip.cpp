/*
 * Keeps a short run of recent frames until speech starts, puts them in front of the turn's speech,
 * and holds the result for Take once the turn has ended.
 */
#include "devserver/agent/SpeechClip.h"

#include "platform/audio/AudioFormat.h"

namespace devserver {

namespace {

constexpr size_t kFramesBefore = 300 / platform::AudioFormat::kFrameMillis;
constexpr size_t kMaxSamples = 60 * platform::AudioFormat::kSampleRate;

}  // namespace

void SpeechClip::Push(const std::vector<int16_t>& frame, platform::SpeechDetector::Event event) {
  using Event = platform::SpeechDetector::Event;
  if (event == Event::Started) {
    speech.clear();
    // A finished clip that was not taken yet is discarded when new speech starts.
    ended = false;
    speaking = true;
    for (const auto& earlier : before) {
      speech.insert(speech.end(), earlier.begin(), earlier.end());
    }
    before.clear();
  }
  if (speaking) {
    // Frames beyond the limit are dropped whole, but the turn still runs until its Ended event.
    if (speech.size() + frame.size() <= kMaxSamples) {
      speech.insert(speech.end(), frame.begin(), frame.end());
    }
    if (event == Event::Ended) {
      speaking = false;
      ended = true;
    }
    return;
  }
  before.push_back(frame);
  if (before.size() > kFramesBefore) {
    before.pop_front();
  }
}

std::vector<int16_t> SpeechClip::Take() {
  if (!ended) {
    return {};
  }
  ended = false;
  std::vector<int16_t> taken;
  taken.swap(speech);
  return taken;
}

}  // namespace devserver
