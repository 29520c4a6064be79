#include "platform/audio/VoiceProcessing.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFormat.h"

namespace platform {

namespace {

constexpr size_t kBlock = AudioFormat::kSampleRate / 100;  // 10 ms
// More reference than this waiting is a speaker that has fallen behind: the oldest goes.
constexpr size_t kMaxReference = AudioFormat::kSampleRate / 2;
// What the capture path adds between the speaker and the microphone, as a starting point; the
// canceller finds the true delay itself.
constexpr int kStreamDelayMs = 40;
// A second of played sound is enough for the canceller to have found the echo.
constexpr int kLearningBlocks = 100;
constexpr double kAudibleDb = -50;
constexpr double kMutedGain = 0.03;  // -30 dB
// After it, what it leaves of the echo is this far below the played sound, and the user's own
// voice, nearer the microphone than the speaker is, well above that.
constexpr double kResidualEchoDb = 20;

double LevelDb(const int16_t* samples) {
  double energy = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    energy += (samples[i] / 32768.0) * (samples[i] / 32768.0);
  }
  const double mean = energy / kBlock;
  return mean > 1e-10 ? 10 * std::log10(mean) : -100;
}

webrtc::AudioProcessing* Create() {
  webrtc::Config config;
  // Desktop speakers and microphones report no delay worth trusting.
  config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
  config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
  webrtc::AudioProcessing* apm = webrtc::AudioProcessing::Create(config);
  apm->Initialize(AudioFormat::kSampleRate, AudioFormat::kSampleRate, AudioFormat::kSampleRate,
                  webrtc::AudioProcessing::kMono, webrtc::AudioProcessing::kMono,
                  webrtc::AudioProcessing::kMono);
  apm->high_pass_filter()->Enable(true);
  apm->echo_cancellation()->enable_drift_compensation(false);
  apm->echo_cancellation()->set_suppression_level(webrtc::EchoCancellation::kHighSuppression);
  apm->echo_cancellation()->enable_metrics(true);
  apm->echo_cancellation()->Enable(true);
  apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kHigh);
  apm->noise_suppression()->Enable(true);
  apm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital);
  apm->gain_control()->set_target_level_dbfs(3);
  apm->gain_control()->set_compression_gain_db(9);
  apm->gain_control()->enable_limiter(true);
  apm->gain_control()->Enable(true);
  return apm;
}

void Fill(webrtc::AudioFrame& frame, const int16_t* samples) {
  frame.UpdateFrame(0, 0, samples, kBlock, AudioFormat::kSampleRate,
                    webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadUnknown, 1);
}

}  // namespace

VoiceProcessing::VoiceProcessing() : apm(Create()) {
  playedLevels.fill(-100);
}

VoiceProcessing::~VoiceProcessing() = default;

void VoiceProcessing::Played(const int16_t* samples, size_t count) {
  std::lock_guard lock(mutex);
  reference.insert(reference.end(), samples, samples + count);
  if (reference.size() > kMaxReference) {
    reference.erase(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(
                                                               reference.size() - kMaxReference));
  }
}

void VoiceProcessing::Reset() {
  pending.clear();
  {
    std::lock_guard lock(mutex);
    reference.clear();
  }
  learntBlocks = 0;
  gain = 1;
  playedLevels.fill(-100);
  apm->Initialize();
}

std::vector<int16_t> VoiceProcessing::Process(const int16_t* samples, size_t count) {
  pending.insert(pending.end(), samples, samples + count);
  const size_t blocks = pending.size() / kBlock;
  std::vector<int16_t> out(blocks * kBlock);
  std::vector<int16_t> played(kBlock);
  webrtc::AudioFrame frame;
  for (size_t b = 0; b < blocks; ++b) {
    {
      std::lock_guard lock(mutex);
      const size_t take = std::min(kBlock, reference.size());
      std::copy_n(reference.begin(), take, played.begin());
      std::fill(played.begin() + static_cast<std::ptrdiff_t>(take), played.end(), 0);
      reference.erase(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(take));
    }
    Fill(frame, played.data());
    apm->ProcessReverseStream(&frame);

    Fill(frame, pending.data() + b * kBlock);
    apm->set_stream_delay_ms(kStreamDelayMs);
    apm->ProcessStream(&frame);
    // The echo lags the played sound: the loudest of what was just played is what it can be.
    std::rotate(playedLevels.begin(), playedLevels.begin() + 1, playedLevels.end());
    playedLevels.back() = LevelDb(played.data());
    const double playedDb = *std::max_element(playedLevels.begin(), playedLevels.end());
    double target = 1;
    if (playedDb > kAudibleDb) {
      const bool learning = learntBlocks < kLearningBlocks;
      learntBlocks += learning ? 1 : 0;
      const double echoMarginDb = learning ? 0 : kResidualEchoDb;
      target = LevelDb(frame.data_) < playedDb - echoMarginDb ? kMutedGain : 1;
    }
    // Eased over a few blocks, so the mute does not click.
    gain += (target - gain) * 0.5;
    for (size_t i = 0; i < kBlock; ++i) {
      out[b * kBlock + i] = static_cast<int16_t>(std::lround(frame.data_[i] * gain));
    }
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(blocks * kBlock));
  return out;
}

std::optional<double> VoiceProcessing::EchoReductionDb() const {
  webrtc::EchoCancellation::Metrics metrics{};
  if (apm->echo_cancellation()->GetMetrics(&metrics) != webrtc::AudioProcessing::kNoError) {
    return std::nullopt;
  }
  // The library reports -100 until it has a measure.
  const int average = metrics.echo_return_loss_enhancement.average;
  if (average <= -100) {
    return std::nullopt;
  }
  return average;
}

}  // namespace platform
