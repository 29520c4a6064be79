// The codec's share of a voice frame: one 20 ms frame of speech-like audio encoded and decoded,
// against which the room's end-to-end cost per frame is read. Run a release build: bench_audio
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SpeechDetector.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/audio/VoiceProcessing.h"

using namespace platform;

namespace {

constexpr size_t kFrame = AudioFormat::kFrameSamples;

// Two seconds, so that the frames run through syllables and pauses as a voice would.
const std::vector<int16_t>& Speech() {
  static const std::vector<int16_t> speech = SpeechLikeAudio::Generate(2.0);
  return speech;
}

void BM_OpusEncodeDecodeFrame(benchmark::State& state) {
  const std::vector<int16_t>& speech = Speech();
  const size_t frames = speech.size() / kFrame;
  OpusFrameEncoder encoder;
  OpusFrameDecoder decoder;
  size_t frame = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> packet = encoder.Encode(speech.data() + frame * kFrame);
    std::vector<int16_t> decoded = decoder.Decode(packet.data(), packet.size());
    benchmark::DoNotOptimize(decoded.data());
    frame = (frame + 1) % frames;
  }
}
BENCHMARK(BM_OpusEncodeDecodeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OpusEncodeFrame(benchmark::State& state) {
  const std::vector<int16_t>& speech = Speech();
  const size_t frames = speech.size() / kFrame;
  OpusFrameEncoder encoder;
  size_t frame = 0;
  for (auto _ : state) {
    std::vector<uint8_t> packet = encoder.Encode(speech.data() + frame * kFrame);
    benchmark::DoNotOptimize(packet.data());
    frame = (frame + 1) % frames;
  }
}
BENCHMARK(BM_OpusEncodeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OpusDecodeFrame(benchmark::State& state) {
  const std::vector<int16_t>& speech = Speech();
  const size_t frames = speech.size() / kFrame;
  std::vector<std::vector<uint8_t>> packets;
  OpusFrameEncoder encoder;
  for (size_t i = 0; i < frames; ++i) {
    packets.push_back(encoder.Encode(speech.data() + i * kFrame));
  }
  OpusFrameDecoder decoder;
  size_t frame = 0;
  for (auto _ : state) {
    std::vector<int16_t> decoded = decoder.Decode(packets[frame].data(), packets[frame].size());
    benchmark::DoNotOptimize(decoded.data());
    frame = (frame + 1) % frames;
  }
}
BENCHMARK(BM_OpusDecodeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// What the capture thread spends on one 20 ms frame in voice mode: the voice processing (echo
// cancellation against the played frame, noise suppression, gain) and the speech detector. The
// frame's budget is a tenth of its 20 ms.
void BM_VoiceProcessingAndDetectionFrame(benchmark::State& state) {
  const std::vector<int16_t> played = SpeechLikeAudio::Generate(2.0, 3);
  const std::vector<int16_t> heard =
      SyntheticAudio::Mixed(SyntheticAudio::AtLevel(played, -30), Speech());
  const size_t frames = heard.size() / kFrame;
  VoiceProcessing processing;
  SpeechDetector detector(SpeechDetector::Settings{});
  size_t frame = 0;
  for (auto _ : state) {
    processing.Played(played.data() + frame * kFrame, kFrame);
    const std::vector<int16_t> sent = processing.Process(heard.data() + frame * kFrame, kFrame);
    benchmark::DoNotOptimize(detector.Push(sent));
    frame = (frame + 1) % frames;
  }
}
BENCHMARK(BM_VoiceProcessingAndDetectionFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// How far the capture path brings down the speaker's echo: speech-like audio played, heard 80 ms
// later 10 dB down, 6 s of it. Reports the level taken off (dB, microphone against what is sent,
// past the first second) and the canceller's own enhancement measure.
void BM_EchoSuppression(benchmark::State& state) {
  const std::vector<int16_t> played = SpeechLikeAudio::Generate(6.0, 5);
  std::vector<int16_t> heard(played.size(), 0);
  constexpr size_t kDelay = 80 * 48;
  for (size_t i = kDelay; i < heard.size(); ++i) {
    heard[i] = static_cast<int16_t>(played[i - kDelay] * 0.316);
  }
  double suppression = 0;
  double enhancement = 0;
  for (auto _ : state) {
    VoiceProcessing processing;
    std::vector<int16_t> sent;
    for (size_t at = 0; at + kFrame <= heard.size(); at += kFrame) {
      processing.Played(played.data() + at, kFrame);
      const auto out = processing.Process(heard.data() + at, kFrame);
      sent.insert(sent.end(), out.begin(), out.end());
    }
    const auto from = static_cast<std::ptrdiff_t>(AudioFormat::kSampleRate);
    const std::vector<int16_t> micTail(heard.begin() + from,
                                       heard.begin() + static_cast<std::ptrdiff_t>(sent.size()));
    const std::vector<int16_t> sentTail(sent.begin() + from, sent.end());
    suppression = SyntheticAudio::LevelDb(micTail) - SyntheticAudio::LevelDb(sentTail);
    enhancement = processing.EchoReductionDb().value_or(0);
  }
  state.counters["suppression_db"] = suppression;
  state.counters["erle_db"] = enhancement;
}
BENCHMARK(BM_EchoSuppression)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
