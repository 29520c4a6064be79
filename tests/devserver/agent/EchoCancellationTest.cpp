#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devserver/agent/SpeechSynthesizer.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SpeechDetector.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/audio/VoiceProcessing.h"

namespace devserver {
namespace {

using platform::SpeechDetector;
using platform::SyntheticAudio;

constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;
constexpr int kFrameMs = platform::AudioFormat::kFrameMillis;

// What the microphone hears of the speaker: its sound `delayMs` later, 10 dB down, in a room with
// a little hiss.
std::vector<int16_t> Echo(const std::vector<int16_t>& played, int delayMs) {
  const size_t delay = static_cast<size_t>(delayMs) * 48;
  std::vector<int16_t> heard(played.size(), 0);
  for (size_t i = delay; i < heard.size(); ++i) {
    heard[i] = static_cast<int16_t>(played[i - delay] * 0.316);
  }
  const double seconds = static_cast<double>(heard.size()) / platform::AudioFormat::kSampleRate;
  return SyntheticAudio::Mixed(
      heard, SyntheticAudio::MakeNoise(SyntheticAudio::Noise::White, seconds, -65, 3));
}

struct Heard {
  std::vector<int> startsMs;
  std::vector<int16_t> sent;
};

// Plays `played` and captures `microphone` frame by frame through the capture path, as the
// engine does, and listens to what it would send.
Heard ThroughCapture(const std::vector<int16_t>& played, const std::vector<int16_t>& microphone) {
  platform::VoiceProcessing processing;
  SpeechDetector detector(SpeechDetector::Settings{});
  Heard heard;
  std::vector<int16_t> queued;
  for (size_t at = 0; at + kFrame <= microphone.size(); at += kFrame) {
    processing.Played(played.data() + at, kFrame);
    const auto out = processing.Process(microphone.data() + at, kFrame);
    heard.sent.insert(heard.sent.end(), out.begin(), out.end());
    queued.insert(queued.end(), out.begin(), out.end());
    while (queued.size() >= kFrame) {
      if (detector.Push(queued.data(), kFrame) == SpeechDetector::Event::Started) {
        heard.startsMs.push_back(static_cast<int>(heard.sent.size() / kFrame) * kFrameMs);
      }
      queued.erase(queued.begin(), queued.begin() + kFrame);
    }
  }
  return heard;
}

std::vector<int16_t> AgentVoice() {
  std::vector<int16_t> voice =
      SpeechSynthesizer::Speak("你好呀！很高兴见到你，今天想聊点什么？我们可以聊聊天气。");
  voice.resize(voice.size() + 48000, 0);
  return voice;
}

// The echo alone would be taken for the user's speech; with the played audio as reference the
// capture path sends none of it.
TEST(EchoCancellationTest, TheAgentsOwnVoiceFromTheSpeakerMakesNoTurn) {
  ASSERT_TRUE(SpeechSynthesizer::Available());
  const auto played = AgentVoice();
  for (int delay : {40, 80, 120}) {
    const auto microphone = Echo(played, delay);
    EXPECT_FALSE(
        ThroughCapture(std::vector<int16_t>(played.size(), 0), microphone).startsMs.empty())
        << "without the reference the echo is speech, " << delay << " ms";
    const Heard heard = ThroughCapture(played, microphone);
    EXPECT_TRUE(heard.startsMs.empty())
        << delay << " ms " << (heard.startsMs.empty() ? 0 : heard.startsMs[0]);
    EXPECT_LT(SyntheticAudio::LevelDb(heard.sent), SyntheticAudio::LevelDb(microphone) - 10)
        << delay << " ms";
  }
}

// The user talking over the agent is heard through its echo: one turn, once the user speaks.
TEST(EchoCancellationTest, TheUserTalkingOverTheEchoIsATurn) {
  const auto played = AgentVoice();
  const auto user = SpeechSynthesizer::Speak("Wait, stop please, I have a question.",
                                             SpeechSynthesizer::kEnglish);
  ASSERT_FALSE(user.empty());
  constexpr size_t kUserAt = 48000 * 3 / 2;
  std::vector<int16_t> talking(played.size(), 0);
  std::copy_n(user.begin(), std::min(user.size(), talking.size() - kUserAt),
              talking.begin() + kUserAt);
  for (int delay : {40, 120}) {
    const Heard heard = ThroughCapture(played, SyntheticAudio::Mixed(Echo(played, delay), talking));
    ASSERT_EQ(heard.startsMs.size(), 1u) << delay << " ms";
    EXPECT_GE(heard.startsMs[0], 1500) << delay << " ms";
  }
}

}  // namespace
}  // namespace devserver
