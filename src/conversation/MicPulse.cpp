#include "conversation/MicPulse.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/AudioFormat.h"
#include "platform/uitree/Element.h"

namespace app {

namespace {

// The detector's default turn settings, so the button answers to what counts as a turn.
constexpr platform::SpeechDetector::Settings kSpeech{std::chrono::milliseconds(200),
                                                     std::chrono::milliseconds(600)};
// Levels after the capture's gain control: a soft voice near the bottom, a loud one at the top.
constexpr double kQuietDb = -45;
constexpr double kLoudDb = -12;
// Time constants of the smoothing: quick to swell, slower to settle.
constexpr float kRiseSeconds = 0.06f;
constexpr float kFallSeconds = 0.18f;
// Below this the button is at rest and its inline scale is cleared.
constexpr float kRestLevel = 0.005f;

float Loudness(double levelDb) {
  return static_cast<float>(std::clamp((levelDb - kQuietDb) / (kLoudDb - kQuietDb), 0.0, 1.0));
}

}  // namespace

MicPulse::MicPulse() : detector(kSpeech) {
  platform::rtc::RoomTraffic::Watcher watch;
  watch.captured = [this](const std::vector<int16_t>& samples) { OnCaptured(samples); };
  watcher = platform::rtc::RoomTraffic::Watch(std::move(watch));
}

MicPulse::~MicPulse() {
  platform::rtc::RoomTraffic::Unwatch(watcher);
}

void MicPulse::OnCaptured(const std::vector<int16_t>& samples) {
  if (!live) {
    return;
  }
  pending.insert(pending.end(), samples.begin(), samples.end());
  const size_t frame = platform::AudioFormat::kFrameSamples;
  size_t used = 0;
  for (; pending.size() - used >= frame; used += frame) {
    detector.Push(pending.data() + used, frame);
    // Inside a turn, each syllable swells the button and each gap lets it fall back a little.
    target = detector.InSpeech() && detector.FrameIsSpeech() ? Loudness(detector.LevelDb()) : 0;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
}

void MicPulse::Update(platform::Element* button, bool isLive, float deltaSeconds) {
  if (isLive != live) {
    live = isLive;
    // A new stretch of listening starts from rest; what the detector learnt of the room's noise
    // is kept.
    detector.Reset();
    pending.clear();
    target = 0;
  }
  if (!live) {
    level = 0;
  } else if (deltaSeconds > 0) {
    const float tau = target > level ? kRiseSeconds : kFallSeconds;
    level += (target - level) * (1 - std::exp(-deltaSeconds / tau));
  }
  if (level < kRestLevel) {
    level = 0;
  }
  if (button == nullptr) {
    return;
  }
  if (level > 0) {
    const float scale = 1 + kMaxGrowth * level;
    button->Style().SetScale({scale, scale, 1});
    scaled = true;
  } else if (scaled) {
    button->Style().Clear(platform::StyleProperty::Scale);
    scaled = false;
  }
}

}  // namespace app
