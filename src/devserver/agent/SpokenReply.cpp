/*
 * Turns sentences into timed steps: a call to Next gives what is due at nextAt, such as a
 * subtitle, one audio frame or the end. An open reply can run dry; Wait then sets nextAt to kNever
 * until Add, SetVoice or Close supplies what was missing and Resume sets a real time again.
 */
#include "devserver/agent/SpokenReply.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"

namespace devserver {

namespace {
constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;
}  // namespace

SpokenReply::SpokenReply(std::vector<std::string> given, int64_t start, Voice speak)
    : voice(std::move(speak)), startAt(start), nextAt(start) {
  for (std::string& text : given) {
    sentences.push_back({std::move(text), std::nullopt});
  }
}

SpokenReply::SpokenReply(int64_t start) : open(true), startAt(start), nextAt(start) {
  Wait();
}

void SpokenReply::Add(std::string text, int64_t at) {
  sentences.push_back({std::move(text), std::nullopt});
  // Resumes when the new sentence is the very one waited for: after two were played, `sentence` is
  // 2 and the size has just become 3.
  if (waiting && !sentenceBegun && sentence + 1 == sentences.size()) {
    Resume(at);
  }
}

void SpokenReply::SetVoice(size_t index, std::vector<int16_t> samples, int64_t at) {
  if (index >= sentences.size()) {
    return;
  }
  sentences[index].voice = std::move(samples);
  if (waiting && sentenceBegun && index == sentence) {
    Resume(at);
  }
}

void SpokenReply::Close(int64_t at) {
  open = false;
  if (waiting && !sentenceBegun && sentence == sentences.size()) {
    Resume(at);
  }
}

void SpokenReply::Wait() {
  // A repeated Wait must keep the first waitingFrom, since nextAt is already kNever by then.
  if (!waiting) {
    waiting = true;
    waitingFrom = nextAt;
  }
  nextAt = kNever;
}

void SpokenReply::Resume(int64_t at) {
  waiting = false;
  // A step cannot be due before what it waited for arrived.
  nextAt = std::max(waitingFrom, at);
  // An open reply begins with its first sentence, not with the request.
  if (sentence == 0 && !sentenceBegun) {
    startAt = nextAt;
  }
}

SpokenReply::Step SpokenReply::Next() {
  Step step;
  step.at = nextAt;
  while (sentence < sentences.size()) {
    Sentence& current = sentences[sentence];
    if (!sentenceBegun) {
      sentenceBegun = true;
      said += current.text;
      saidSentences.push_back({current.text, step.at});
      if (!current.voice && voice) {
        current.voice = voice(current.text);
      }
      frame = 0;
      // nextAt is not advanced, so with the voice at hand the first frame is due together with the
      // subtitle.
      step.subtitle = current.text;
      if (!current.voice) {
        Wait();
      }
      return step;
    }
    if (!current.voice) {
      Wait();
      return step;
    }
    const std::vector<int16_t>& audio = *current.voice;
    const size_t at = frame * kFrame;
    if (at < audio.size()) {
      // Zero-filled first, so a short last piece goes out as a full frame ending in silence.
      step.frame.assign(kFrame, 0);
      const size_t count = std::min(kFrame, audio.size() - at);
      std::copy_n(audio.begin() + static_cast<long>(at), count, step.frame.begin());
      ++frame;
      nextAt += platform::AudioFormat::kFrameMillis;
      return step;
    }
    // Played out: its samples are no longer needed.
    current.voice = std::vector<int16_t>{};
    ++sentence;
    sentenceBegun = false;
  }
  if (open) {
    Wait();
    return step;
  }
  finished = true;
  step.end = true;
  return step;
}

}  // namespace devserver
