// The codec's share of a voice frame: one 20 ms frame of speech-like audio encoded and decoded,
// against which the room's end-to-end cost per frame is read. Run a release build: bench_audio
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SpeechLikeAudio.h"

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
