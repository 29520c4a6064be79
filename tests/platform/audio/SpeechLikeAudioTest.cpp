/*
 * Checks that SpeechLikeAudio::Generate is repeatable and that its output resembles speech in
 * rhythm, level and pitch. Stretches splits the audio into voiced and silent runs by level, and
 * Fundamental then estimates the pitch in the middle of each voiced run. The limits in the test
 * are a little wider than the nominal ranges, because runs are measured in steps of 10 ms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "SignalLevel.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SpeechLikeAudio.h"

using namespace platform;

namespace {

constexpr size_t kTenMillis = AudioFormat::kSampleRate / 100;

struct Stretch {
  bool voiced;
  size_t start;   // in samples
  size_t length;  // in samples
};

// Voiced and silent stretches, told apart by the level of each 10 ms.
std::vector<Stretch> Stretches(const std::vector<int16_t>& audio) {
  std::vector<Stretch> runs;
  for (size_t at = 0; at + kTenMillis <= audio.size(); at += kTenMillis) {
    // -45 dBFS lies well below the -20 dBFS or so expected of the audio as a whole, so quiet edges
    // of a syllable still count as voiced.
    const bool voiced = RmsDbfs(audio, at, kTenMillis) > -45;
    if (runs.empty() || runs.back().voiced != voiced) {
      // Starts at length 0, because the line after the block adds this 10 ms to whichever run is
      // last.
      runs.push_back({voiced, at, 0});
    }
    runs.back().length += kTenMillis;
  }
  return runs;
}

// The fundamental of a stretch, in Hz: the shortest lag whose normalised autocorrelation comes
// near the best one, so that a period's multiples do not win.
double Fundamental(const std::vector<int16_t>& audio, size_t from, size_t count) {
  // Lags of 160 to 600 samples, that is pitches from 300 down to 80 Hz.
  const size_t minLag = AudioFormat::kSampleRate / 300;
  const size_t maxLag = AudioFormat::kSampleRate / 80;
  std::vector<double> score(maxLag + 1, 0);
  double best = 0;
  for (size_t lag = minLag; lag <= maxLag; ++lag) {
    double cross = 0;
    double energyA = 0;
    double energyB = 0;
    for (size_t i = from; i < from + count; ++i) {
      // Reads up to `maxLag` samples beyond the window, so the caller must leave that much audio
      // after it.
      cross += static_cast<double>(audio[i]) * audio[i + lag];
      energyA += static_cast<double>(audio[i]) * audio[i];
      energyB += static_cast<double>(audio[i + lag]) * audio[i + lag];
    }
    // The 1 avoids dividing by zero in silence and is negligible against real energies.
    score[lag] = cross / std::sqrt(energyA * energyB + 1);
    best = std::max(best, score[lag]);
  }
  // Goes from the shortest lag up. A period of 200 samples matches at 400 as well, but 200 is met
  // first and gives 240 Hz, not 120.
  for (size_t lag = minLag; lag <= maxLag; ++lag) {
    if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) {
      return static_cast<double>(AudioFormat::kSampleRate) / static_cast<double>(lag);
    }
  }
  // No peak found. The caller's lower limit of 105 Hz turns this into a failure.
  return 0;
}

}  // namespace

TEST(SpeechLikeAudio, IsTheSameForASeedAndALongerRunBeginsWithAShorterOne) {
  const std::vector<int16_t> one = SpeechLikeAudio::Generate(1.0);
  EXPECT_EQ(one.size(), 48000u);
  EXPECT_EQ(SpeechLikeAudio::Generate(1.0), one);
  // A different seed must change the audio, or the equality above would prove little.
  EXPECT_NE(SpeechLikeAudio::Generate(1.0, 2), one);
  const std::vector<int16_t> three = SpeechLikeAudio::Generate(3.0);
  ASSERT_EQ(three.size(), 144000u);
  EXPECT_TRUE(std::equal(one.begin(), one.end(), three.begin()));
  EXPECT_TRUE(SpeechLikeAudio::Generate(0).empty());
  // A negative length gives no samples, like zero.
  EXPECT_TRUE(SpeechLikeAudio::Generate(-1).empty());
}

TEST(SpeechLikeAudio, AlternatesSyllablesAndPausesAtASpeakingLevelWithAVoicesPitch) {
  for (uint32_t seed : {1u, 2u, 99u, 123456u}) {
    SCOPED_TRACE(seed);
    const std::vector<int16_t> audio = SpeechLikeAudio::Generate(6.0, seed);
    EXPECT_NEAR(RmsDbfs(audio), -20, 2);
    // Compares sizes without sign, so a negative peak is found too. std::abs works on int here, so
    // even -32768 has a valid result.
    const auto peak = std::max_element(
        audio.begin(), audio.end(), [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    // Stays clear of 32767, where samples would clip.
    EXPECT_LT(std::abs(*peak), 32000);

    const std::vector<Stretch> stretches = Stretches(audio);
    size_t syllables = 0;
    // The first and last stretches may be cut by the ends of the audio.
    for (size_t i = 1; i + 1 < stretches.size(); ++i) {
      const Stretch& stretch = stretches[i];
      const double millis = stretch.length * 1000.0 / AudioFormat::kSampleRate;
      if (!stretch.voiced) {
        EXPECT_GE(millis, 40) << "pause at " << stretch.start;
        EXPECT_LE(millis, 220) << "pause at " << stretch.start;
        continue;
      }
      ++syllables;
      EXPECT_GE(millis, 100) << "syllable at " << stretch.start;
      EXPECT_LE(millis, 310) << "syllable at " << stretch.start;
      const size_t window = 1920;  // 40 ms from the syllable's middle
      // Centred on the syllable, where the neighbouring pauses disturb the estimate least.
      const double hz = Fundamental(audio, stretch.start + stretch.length / 2 - window / 2, window);
      EXPECT_GE(hz, 105) << "syllable at " << stretch.start;
      EXPECT_LE(hz, 230) << "syllable at " << stretch.start;
    }
    // 6 s of syllables of 120-300 ms and pauses of 60-200 ms.
    EXPECT_GE(syllables, 12u);
    EXPECT_LE(syllables, 33u);
  }
}
