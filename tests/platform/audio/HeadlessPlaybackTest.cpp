/*
 * Checks that HeadlessPlayback keeps every sample played to it, and that each Play() call goes in
 * whole when several threads call it at once. Each thread plays frames of its own constant value,
 * so a mixed frame is easy to see.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/audio/HeadlessPlayback.h"

using namespace platform;

TEST(HeadlessPlayback, CountsAndKeepsWhatThreadsPlayWithoutTearingAFrame) {
  constexpr int kThreads = 4;
  constexpr int kFrames = 250;
  constexpr size_t kFrame = 960;
  HeadlessPlayback playback;
  {
    std::vector<std::jthread> players;
    for (int t = 0; t < kThreads; ++t) {
      players.emplace_back([&playback, t] {
        const std::vector<int16_t> frame(kFrame, static_cast<int16_t>(t + 1));
        for (int i = 0; i < kFrames; ++i) {
          playback.Play(frame.data(), frame.size());
        }
      });
    }
    // Read while they play, as a test on the main thread would.
    for (int i = 0; i < 100; ++i) {
      // A remainder would mean a copy taken while a frame was only partly added.
      EXPECT_EQ(playback.Samples().size() % kFrame, 0u);
    }
  }
  // 4 × 250 × 960 is 960000 samples, or 20 s at 48 kHz.
  EXPECT_EQ(playback.SamplesPlayed(), kThreads * kFrames * kFrame);
  EXPECT_DOUBLE_EQ(playback.SecondsPlayed(), kThreads * kFrames * 0.02);
  const std::vector<int16_t> samples = playback.Samples();
  ASSERT_EQ(samples.size(), playback.SamplesPlayed());
  for (size_t at = 0; at < samples.size(); at += kFrame) {
    for (size_t i = 1; i < kFrame; ++i) {
      ASSERT_EQ(samples[at + i], samples[at]) << at;
    }
  }

  // A null pointer adds nothing, whatever the count says.
  playback.Play(nullptr, 10);
  EXPECT_EQ(playback.SamplesPlayed(), kThreads * kFrames * kFrame);
  playback.Clear();
  EXPECT_EQ(playback.SamplesPlayed(), 0u);
  EXPECT_TRUE(playback.Samples().empty());
  const int16_t one = 5;
  playback.Play(&one, 1);
  EXPECT_EQ(playback.Samples(), std::vector<int16_t>{5});
}
