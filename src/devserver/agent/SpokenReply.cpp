#include "devserver/agent/SpokenReply.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"

namespace devserver {

namespace {
constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;
}  // namespace

SpokenReply::SpokenReply(std::vector<std::string> given, int64_t start, Voice speak)
    : sentences(std::move(given)), voice(std::move(speak)), startAt(start), nextAt(start) {}

SpokenReply::Step SpokenReply::Next() {
  Step step;
  step.at = nextAt;
  while (sentence < sentences.size()) {
    if (!sentenceBegun) {
      sentenceBegun = true;
      said += sentences[sentence];
      saidSentences.push_back({sentences[sentence], step.at});
      audio = voice ? voice(sentences[sentence]) : std::vector<int16_t>{};
      frame = 0;
      step.subtitle = sentences[sentence];
      return step;
    }
    const size_t at = frame * kFrame;
    if (at < audio.size()) {
      step.frame.assign(kFrame, 0);
      const size_t count = std::min(kFrame, audio.size() - at);
      std::copy_n(audio.begin() + static_cast<long>(at), count, step.frame.begin());
      ++frame;
      nextAt += platform::AudioFormat::kFrameMillis;
      return step;
    }
    ++sentence;
    sentenceBegun = false;
  }
  finished = true;
  step.end = true;
  return step;
}

}  // namespace devserver
