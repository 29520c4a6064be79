// What the local agent spends to keep pace with a conversation: the voice-activity check on
// each 20 ms frame of the user's stream, and the voice of one reply sentence against the time it
// takes to say it. Run a release build: bench_agent
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/agent/SpeechSynthesizer.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SpeechDetector.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/audio/VoiceProcessing.h"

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
  platform::SpeechDetector detector(platform::SpeechDetector::Settings{});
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

// The barge-in's delay in the stream's time: the user starts talking while the agent's voice
// plays (its echo 80 ms late, 10 dB down, through the capture path), and the agent's detector
// opens the turn, on which the agent stops and sends conv 4 in the same step. Over several
// sentences: the median and the 95th percentile from the first audible 20 ms of the user's
// speech to the turn, in ms.
void BM_BargeInDelay(benchmark::State& state) {
  constexpr int kFrameMs = platform::AudioFormat::kFrameMillis;
  const std::vector<int16_t> agent = devserver::SpeechSynthesizer::Speak(
      "你好呀！很高兴见到你，今天想聊点什么？我们可以聊聊天气。");
  const std::vector<std::pair<std::string, const char*>> texts{
      {"等一下，我有个问题。", devserver::SpeechSynthesizer::kMandarin},
      {"不对，我想说的是别的。", devserver::SpeechSynthesizer::kMandarin},
      {"停，换个话题吧。", devserver::SpeechSynthesizer::kMandarin},
      {"你好，听得到吗？", devserver::SpeechSynthesizer::kMandarin},
      {"Wait, I have a question.", devserver::SpeechSynthesizer::kEnglish},
      {"Stop please, that is not it.", devserver::SpeechSynthesizer::kEnglish},
      {"Hold on a second.", devserver::SpeechSynthesizer::kEnglish},
      {"Can you hear me now?", devserver::SpeechSynthesizer::kEnglish}};
  std::vector<double> delays;
  for (auto _ : state) {
    delays.clear();
    for (const auto& [text, voice] : texts) {
      const std::vector<int16_t> user = devserver::SpeechSynthesizer::Speak(text, voice);
      constexpr size_t kUserAt = 48000 * 2;
      std::vector<int16_t> heard(agent.size(), 0);
      for (size_t i = 80 * 48; i < heard.size(); ++i) {
        heard[i] = static_cast<int16_t>(agent[i - 80 * 48] * 0.316);
      }
      std::vector<int16_t> talking(heard.size(), 0);
      std::copy_n(user.begin(), std::min(user.size(), talking.size() - kUserAt),
                  talking.begin() + kUserAt);
      heard = platform::SyntheticAudio::Mixed(heard, talking);
      int onsetMs = -1;
      for (size_t at = 0; at + kFrame <= user.size(); at += kFrame) {
        const std::vector<int16_t> frame(user.begin() + static_cast<long>(at),
                                         user.begin() + static_cast<long>(at + kFrame));
        if (platform::SyntheticAudio::LevelDb(frame) > -45) {
          onsetMs = 2000 + static_cast<int>(at / kFrame) * kFrameMs;
          break;
        }
      }
      platform::VoiceProcessing processing;
      platform::SpeechDetector detector(platform::SpeechDetector::Settings{});
      for (size_t at = 0; at + kFrame <= heard.size(); at += kFrame) {
        processing.Played(agent.data() + at, kFrame);
        const auto sent = processing.Process(heard.data() + at, kFrame);
        if (detector.Push(sent) == platform::SpeechDetector::Event::Started) {
          delays.push_back(static_cast<int>(at / kFrame + 1) * kFrameMs - onsetMs);
          break;
        }
      }
    }
  }
  std::sort(delays.begin(), delays.end());
  if (!delays.empty()) {
    const size_t n = delays.size();
    state.counters["median_ms"] = n % 2 ? delays[n / 2] : (delays[n / 2 - 1] + delays[n / 2]) / 2;
    state.counters["p95_ms"] =
        delays[std::max<size_t>(1, static_cast<size_t>(std::ceil(0.95 * n))) - 1];
  }
  state.counters["detected"] = static_cast<double>(delays.size());
}
BENCHMARK(BM_BargeInDelay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
