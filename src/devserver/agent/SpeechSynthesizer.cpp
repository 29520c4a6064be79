#include "devserver/agent/SpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string_view>

#include "devserver/agent/Resampler.h"
#include "platform/audio/AudioFormat.h"

namespace devserver {

namespace {

// Its Mandarin counts syllables as words; at this rate a sentence runs about four a second.
constexpr int kWordsPerMinute = 260;
// Its own default, for the other voices.
constexpr int kOtherWordsPerMinute = 175;

std::mutex& EngineLock() {
  static std::mutex lock;
  return lock;
}

// The engine's rate once it is ready, or 0. Called with the lock held.
int EngineRate() {
  static const int rate = [] {
    const int given = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (given <= 0 || espeak_SetVoiceByName(SpeechSynthesizer::kMandarin) != EE_OK) {
      return 0;
    }
    espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    return given;
  }();
  return rate;
}

// The synthesis call runs to its end before it returns, handing samples here on the same thread.
int Collect(short* samples, int count, espeak_EVENT* events) {
  if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    out->insert(out->end(), samples, samples + count);
  }
  return 0;
}

}  // namespace

std::vector<int16_t> SpeechSynthesizer::Speak(const std::string& text, const char* voice) {
  std::vector<int16_t> speech;
  int rate = 0;
  {
    std::lock_guard lock(EngineLock());
    rate = EngineRate();
    if (rate == 0 || espeak_SetVoiceByName(voice) != EE_OK) {
      return {};
    }
    // The rate goes with the voice.
    const bool mandarin = std::string_view(voice) == SpeechSynthesizer::kMandarin;
    espeak_SetParameter(espeakRATE, mandarin ? kWordsPerMinute : kOtherWordsPerMinute, 0);
    espeak_SetSynthCallback(Collect);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &speech);
  }
  return Resampler::Convert(speech, rate, platform::AudioFormat::kSampleRate);
}

bool SpeechSynthesizer::Available() {
  std::lock_guard lock(EngineLock());
  return EngineRate() != 0;
}

}  // namespace devserver
