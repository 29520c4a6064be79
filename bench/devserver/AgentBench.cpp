// What the local agent spends to keep pace with a conversation: the voice-activity check on
// each 20 ms frame of the user's stream, and the voice of one reply sentence against the time it
// takes to say it. Run a release build: bench_agent
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "devserver/agent/SpeechSynthesizer.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SpeechDetector.h"
#include "platform/audio/SpeechLikeAudio.h"

namespace {

constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;

void BM_SpeechDetectorFrame(benchmark::State& state) {
  const std::vector<int16_t> speech = platform::SpeechLikeAudio::Generate(2.0);
  const size_t frames = speech.size() / kFrame;
  std::vector<std::vector<int16_t>> split;
  for (size_t i = 0; i < frames; ++i) {
    split.emplace_back(speech.begin() + static_cast<long>(i * kFrame),
                       speech.begin() + static_cast<long>((i + 1) * kFrame));
  }
  platform::SpeechDetector detector(std::chrono::milliseconds(600));
  size_t frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.Push(split[frame]));
    frame = (frame + 1) % frames;
  }
}
BENCHMARK(BM_SpeechDetectorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reports the seconds of speech made per second spent ("realtime") besides the time per sentence.
void BM_SpeakOneSentence(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    const std::vector<int16_t> voice =
        devserver::SpeechSynthesizer::Speak("很高兴见到你，今天想聊点什么？");
    samples += voice.size();
    benchmark::DoNotOptimize(voice.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(samples) / platform::AudioFormat::kSampleRate,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeakOneSentence)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
