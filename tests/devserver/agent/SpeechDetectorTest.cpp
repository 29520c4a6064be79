#include "platform/audio/SpeechDetector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devserver/agent/SpeechSynthesizer.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/audio/VoiceProcessing.h"

namespace devserver {
namespace {

using platform::SpeechDetector;
using platform::SyntheticAudio;
using Noise = platform::SyntheticAudio::Noise;

constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;
constexpr int kFrameMs = platform::AudioFormat::kFrameMillis;
constexpr SpeechDetector::Settings kSettings{std::chrono::milliseconds(200),
                                             std::chrono::milliseconds(600)};

struct Turn {
  int startMs;
  int endMs;  // -1 while still open at the end
};

std::vector<Turn> Turns(const std::vector<int16_t>& samples) {
  SpeechDetector detector(kSettings);
  std::vector<Turn> turns;
  for (size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
    const int ms = static_cast<int>(at / kFrame) * kFrameMs;
    const auto event = detector.Push(samples.data() + at, kFrame);
    if (event == SpeechDetector::Event::Started) {
      turns.push_back({ms, -1});
    } else if (event == SpeechDetector::Event::Ended) {
      turns.back().endMs = ms;
    }
  }
  return turns;
}

std::vector<int16_t> Silence(double seconds) {
  return std::vector<int16_t>(static_cast<size_t>(seconds * 48000), 0);
}

std::vector<int16_t> Joined(std::initializer_list<std::vector<int16_t>> parts) {
  std::vector<int16_t> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The speech of a clip: its first and last 20 ms loud enough to be heard, in ms.
std::pair<int, int> Voiced(const std::vector<int16_t>& samples) {
  int first = -1;
  int last = -1;
  for (size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
    const std::vector<int16_t> frame(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                     samples.begin() + static_cast<std::ptrdiff_t>(at + kFrame));
    if (SyntheticAudio::LevelDb(frame) > -45) {
      const int ms = static_cast<int>(at / kFrame) * kFrameMs;
      first = first < 0 ? ms : first;
      last = ms + kFrameMs;
    }
  }
  return {first, last};
}

// The level of what is heard of a clip, without its pauses.
double VoicedLevelDb(const std::vector<int16_t>& samples) {
  std::vector<int16_t> voiced;
  for (size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
    const std::vector<int16_t> frame(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                     samples.begin() + static_cast<std::ptrdiff_t>(at + kFrame));
    if (SyntheticAudio::LevelDb(frame) > -45) {
      voiced.insert(voiced.end(), frame.begin(), frame.end());
    }
  }
  return SyntheticAudio::LevelDb(voiced);
}

const std::vector<int16_t>& Mandarin() {
  static const auto speech = SpeechSynthesizer::Speak("你好，今天天气怎么样？我们去公园散步吧。");
  return speech;
}

const std::vector<int16_t>& English() {
  static const auto speech = SpeechSynthesizer::Speak(
      "Hello there, how are you today? Shall we go for a walk.", SpeechSynthesizer::kEnglish);
  return speech;
}

std::string Name(Noise noise) {
  return noise == Noise::White ? "white" : noise == Noise::Pink ? "pink" : "brown";
}

struct Case {
  std::string name;
  std::vector<int16_t> audio;
};

// Sounds that are nobody talking, each starting suddenly after a moment of silence: no turn.
TEST(SpeechDetectorTest, NoiseTonesAndSilenceMakeNoTurn) {
  std::vector<Case> cases{
      {"silence", Silence(3.0)},
      {"440 Hz", Joined({Silence(0.3), SyntheticAudio::Tones({440}, 3.0, -20)})},
      {"loud 440 Hz", Joined({Silence(0.3), SyntheticAudio::Tones({440}, 3.0, -6)})},
      {"chord", Joined({Silence(0.3), SyntheticAudio::Tones({261.6, 329.6, 392.0}, 3.0, -20)})}};
  for (Noise noise : {Noise::White, Noise::Pink, Noise::Brown}) {
    for (double level : {-60.0, -50.0, -40.0, -20.0, -6.0}) {
      cases.push_back({Name(noise) + " at " + std::to_string(static_cast<int>(level)) + " dBFS",
                       Joined({Silence(0.3), SyntheticAudio::MakeNoise(noise, 3.0, level)})});
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Turns(c.audio).size(), 0u) << c.name;
  }
}

// `samples` as the app sends them: through the capture's processing in `chunk`-sample pieces,
// nothing playing, then the room's codec a frame at a time.
std::vector<int16_t> ThroughCaptureAndCodec(const std::vector<int16_t>& samples, size_t chunk) {
  platform::VoiceProcessing processing;
  platform::OpusFrameEncoder encoder;
  platform::OpusFrameDecoder decoder;
  const std::vector<int16_t> nothing(chunk, 0);
  std::vector<int16_t> processed;
  for (size_t at = 0; at + chunk <= samples.size(); at += chunk) {
    processing.Played(nothing.data(), chunk);
    const auto out = processing.Process(samples.data() + at, chunk);
    processed.insert(processed.end(), out.begin(), out.end());
  }
  std::vector<int16_t> decoded;
  for (size_t at = 0; at + kFrame <= processed.size(); at += kFrame) {
    const auto packet = encoder.Encode(processed.data() + at);
    const auto out = decoder.Decode(packet.data(), packet.size());
    decoded.insert(decoded.end(), out.begin(), out.end());
  }
  return decoded;
}

// Steady noise that starts and stops after silence, as the app sends it: no turn, whichever
// piece of capture it is handed in (a frame of the codec or of the screen).
TEST(SpeechDetectorTest, SteadyNoiseThroughCaptureAndCodecMakesNoTurn) {
  for (Noise noise : {Noise::White, Noise::Pink, Noise::Brown}) {
    for (double level : {-40.0, -20.0, -6.0}) {
      for (uint32_t seed = 1; seed <= 4; ++seed) {
        const auto clip = Joined(
            {Silence(1.0), SyntheticAudio::MakeNoise(noise, 3.0, level, seed), Silence(1.0)});
        for (size_t chunk : {kFrame, size_t{800}}) {
          const auto turns = Turns(ThroughCaptureAndCodec(clip, chunk));
          EXPECT_EQ(turns.size(), 0u)
              << Name(noise) << " at " << level << " dBFS, seed " << seed << ", in " << chunk
              << "-sample pieces"
              << (turns.empty() ? "" : ", from " + std::to_string(turns[0].startMs) + " ms");
        }
      }
    }
  }
}

// Speech alone, and speech over noise that was there before it: one turn, from the speech on,
// ending within a second of its end.
TEST(SpeechDetectorTest, SpeechMakesOneTurnEndingWithinASecondOfIt) {
  ASSERT_TRUE(SpeechSynthesizer::Available());
  ASSERT_FALSE(Mandarin().empty());
  ASSERT_FALSE(English().empty());
  struct Speech {
    std::string name;
    const std::vector<int16_t>& speech;
    std::optional<Noise> noise;
    double snrDb = 0;
  };
  std::vector<Speech> cases{{"Mandarin", Mandarin(), std::nullopt},
                            {"English", English(), std::nullopt}};
  for (Noise noise : {Noise::White, Noise::Pink, Noise::Brown}) {
    for (double snr : {10.0, 0.0}) {
      cases.push_back({"Mandarin over " + Name(noise) + " noise at " +
                           std::to_string(static_cast<int>(snr)) + " dB SNR",
                       Mandarin(), noise, snr});
    }
  }
  uint32_t seed = 1;
  for (const Speech& c : cases) {
    const auto [first, last] = Voiced(c.speech);
    std::vector<int16_t> clip = Joined({Silence(2.0), c.speech, Silence(2.0)});
    if (c.noise) {
      const double seconds = static_cast<double>(clip.size()) / platform::AudioFormat::kSampleRate;
      clip = SyntheticAudio::Mixed(
          clip,
          SyntheticAudio::MakeNoise(*c.noise, seconds, VoicedLevelDb(c.speech) - c.snrDb, seed++));
    }
    const auto turns = Turns(clip);
    ASSERT_EQ(turns.size(), 1u) << c.name;
    EXPECT_GE(turns[0].startMs, 2000 + first) << c.name;
    EXPECT_LE(turns[0].startMs, 2000 + first + 800) << c.name;
    // Deep in noise the last faint syllable may be lost, never the speech before it.
    EXPECT_GE(turns[0].endMs, 2000 + (c.noise && c.snrDb == 0 ? (first + last) / 2 : last))
        << c.name;
    EXPECT_LE(turns[0].endMs, 2000 + last + 1000) << c.name;
  }
}

// Faint steady hiss for 12 s keeps no turn open, and the speech after it is one turn.
TEST(SpeechDetectorTest, LongSteadyNoiseThenSpeechIsOneTurnAfterTheSpeech) {
  const double seconds = 12.0 + static_cast<double>(Mandarin().size()) / 48000 + 2.0;
  const auto hiss = SyntheticAudio::MakeNoise(Noise::White, seconds, -45, 7);
  const auto clip = SyntheticAudio::Mixed(hiss, Joined({Silence(12.0), Mandarin()}));
  const auto turns = Turns(clip);
  const auto [first, last] = Voiced(Mandarin());
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_GE(turns[0].startMs, 12000 + first);
  EXPECT_GE(turns[0].endMs, 12000 + last);
  EXPECT_LE(turns[0].endMs, 12000 + last + 1000);
}

// What the driver's microphone feeds, read in frames as the app does and carried through the
// room's codec, is speech.
TEST(SpeechDetectorTest, SpeechLikeAudioThroughTheRoomsCodecMakesOneTurn) {
  platform::HeadlessCapture capture;
  capture.Feed(Silence(0.5));
  capture.FeedSpeechLike(2.0);
  capture.Start();
  platform::OpusFrameEncoder encoder;
  platform::OpusFrameDecoder decoder;
  std::vector<int16_t> decoded;
  std::vector<int16_t> frame(kFrame);
  for (int i = 0; i < 250; ++i) {  // 5 s: half a second of silence, 2 s of speech, silence
    capture.Read(frame.data(), kFrame);
    const auto packet = encoder.Encode(frame.data());
    const auto out = decoder.Decode(packet.data(), packet.size());
    decoded.insert(decoded.end(), out.begin(), out.end());
  }
  const auto turns = Turns(decoded);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_GE(turns[0].startMs, 500) << "not before the speech";
  EXPECT_LE(turns[0].startMs, 1100);
  EXPECT_GE(turns[0].endMs, 2500 + 600);
  EXPECT_LE(turns[0].endMs, 2500 + 1000);
}

}  // namespace
}  // namespace devserver
