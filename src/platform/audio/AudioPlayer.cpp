#include "platform/audio/AudioPlayer.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PlaybackSink.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

namespace platform {

namespace {

constexpr int64_t kTicksPerSample = Time::kNanosPerSecond;
constexpr int64_t kTicksPerSecond = kTicksPerSample * AudioFormat::kSampleRate;

}  // namespace

void AudioPlayer::Play() {
  if (!clip || clip->samples.empty()) {
    return;
  }
  playing = true;
  position = 0;
  // A clip started by an earlier update of this frame must not take this frame's delta too.
  startFrame = FrameLoop::HasCurrent() ? Time::Current().FrameCount() : 0;
}

void AudioPlayer::Stop() {
  playing = false;
  position = 0;
}

double AudioPlayer::Position() const {
  return static_cast<double>(position) / kTicksPerSecond;
}

void AudioPlayer::Update() {
  if (!playing) {
    return;
  }
  if (!clip || clip->samples.empty()) {
    Stop();
    return;
  }
  const Time& time = Time::Current();
  if (time.FrameCount() == startFrame) {
    return;
  }
  const auto samples = static_cast<int64_t>(clip->samples.size());
  const int64_t length = samples * kTicksPerSample;
  const int64_t to = position + time.UnscaledDeltaNanos() * AudioFormat::kSampleRate;
  if (!loop && to >= length) {
    Emit(position / kTicksPerSample, samples);
    Stop();
    return;
  }
  Emit(position / kTicksPerSample, to / kTicksPerSample);
  position = to % length;
}

void AudioPlayer::Emit(int64_t fromSample, int64_t toSample) const {
  if (output == nullptr) {
    return;
  }
  const auto samples = static_cast<int64_t>(clip->samples.size());
  // The range may run past the end, several times over for a short loop and a long frame.
  for (int64_t at = fromSample; at < toSample;) {
    const int64_t index = at % samples;
    const int64_t count = std::min(samples - index, toSample - at);
    output->Play(clip->samples.data() + index, static_cast<size_t>(count));
    at += count;
  }
}

}  // namespace platform
