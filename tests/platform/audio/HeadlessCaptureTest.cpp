/*
 * Checks HeadlessCapture as a queue standing in for a microphone: tests feed samples in, and reads
 * take them out in order. While capturing, a read is always filled, with zeros once the queue is
 * empty; while stopped, it gives nothing and the queue waits. Fed test samples are never 0 where
 * order matters, so a zero read back can only be filler.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/audio/WavFile.h"

using namespace platform;

namespace {

std::vector<int16_t> Ramp(size_t count, int16_t first = 1) {
  std::vector<int16_t> samples(count);
  std::iota(samples.begin(), samples.end(), first);
  return samples;
}

std::vector<int16_t> ReadSome(HeadlessCapture& capture, size_t count) {
  // Filled with -1 so that a sample Read() counts but does not write would show up. The resize
  // then keeps as many as Read() reports.
  std::vector<int16_t> samples(count, -1);
  samples.resize(capture.Read(samples.data(), count));
  return samples;
}

}  // namespace

TEST(HeadlessCapture, GivesWhatWasFedInOrderThenSilenceAlwaysInFull) {
  HeadlessCapture capture;
  capture.Start();
  capture.Feed(Ramp(1000));
  capture.Feed(Ramp(500, 1001));
  EXPECT_EQ(capture.Pending(), 1500u);

  EXPECT_EQ(ReadSome(capture, 960), Ramp(960));
  std::vector<int16_t> second = Ramp(540, 961);
  // 1500 were fed and 960 read, so 540 real samples remain (961 to 1500) and 420 zeros complete
  // the read.
  second.resize(960, 0);
  EXPECT_EQ(ReadSome(capture, 960), second);
  EXPECT_EQ(ReadSome(capture, 960), std::vector<int16_t>(960, 0));
  EXPECT_EQ(capture.Pending(), 0u);
  // Three reads of 960: the filler silence is counted as read too.
  EXPECT_EQ(capture.SamplesRead(), 2880u);
}

TEST(HeadlessCapture, StoppedItGivesNothingAndFedAudioWaits) {
  HeadlessCapture capture;
  EXPECT_FALSE(capture.Capturing());
  capture.Feed(Ramp(100));
  EXPECT_TRUE(ReadSome(capture, 960).empty());
  EXPECT_EQ(capture.Pending(), 100u);

  capture.Start();
  EXPECT_TRUE(capture.Capturing());
  EXPECT_EQ(ReadSome(capture, 40), Ramp(40));
  capture.Stop();
  EXPECT_TRUE(ReadSome(capture, 960).empty());
  EXPECT_EQ(capture.Pending(), 60u);
  // Only the successful read of 40 counts; the refused ones add nothing.
  EXPECT_EQ(capture.SamplesRead(), 40u);

  capture.Start();
  // Carries on at sample 41, so stopping neither drops nor repeats queued audio.
  EXPECT_EQ(ReadSome(capture, 60), Ramp(60, 41));
}

TEST(HeadlessCapture, FeedsFromManyThreadsKeepEachFeedWhole) {
  constexpr int kThreads = 4;
  constexpr int kFeeds = 200;
  constexpr size_t kFeedSize = 37;
  HeadlessCapture capture;
  capture.Start();
  std::vector<int16_t> heard;
  {
    // Each jthread joins at the end of this block, so all feeds are in the queue before the
    // draining loop below.
    std::vector<std::jthread> feeders;
    for (int t = 0; t < kThreads; ++t) {
      feeders.emplace_back([&capture, t] {
        for (int feed = 0; feed < kFeeds; ++feed) {
          // Each feed has its own value, from 1 to 800, never 0. Thread 2's feed 5 writes 406;
          // taking off 1 gives 405, and 405 / 200 and 405 % 200 give back 2 and 5.
          const auto value = static_cast<int16_t>(1 + t * kFeeds + feed);
          capture.Feed(std::vector<int16_t>(kFeedSize, value));
        }
      });
    }
    // Reading while they feed: the main thread's reads race the feeds.
    for (int i = 0; i < 50; ++i) {
      const std::vector<int16_t> samples = ReadSome(capture, 960);
      heard.insert(heard.end(), samples.begin(), samples.end());
    }
  }
  while (capture.Pending() > 0) {
    const std::vector<int16_t> samples = ReadSome(capture, 960);
    heard.insert(heard.end(), samples.begin(), samples.end());
  }
  // Reads that outran the feeders were filled up with zeros, possibly in the middle of a feed.
  // Removing them brings each feed's samples back together.
  std::erase(heard, int16_t{0});
  ASSERT_EQ(heard.size(), kThreads * kFeeds * kFeedSize);
  // Whole feeds, each thread's in the order it fed them.
  std::vector<int> lastFeed(kThreads, -1);
  for (size_t at = 0; at < heard.size(); at += kFeedSize) {
    const int value = heard[at] - 1;
    for (size_t i = 1; i < kFeedSize; ++i) {
      ASSERT_EQ(heard[at + i], heard[at]) << at;
    }
    const int thread = value / kFeeds;
    // Other threads' feeds may come between, but one thread's feed numbers must rise.
    EXPECT_GT(value % kFeeds, lastFeed[static_cast<size_t>(thread)]);
    lastFeed[static_cast<size_t>(thread)] = value % kFeeds;
  }
}

TEST(HeadlessCapture, FeedsSpeechAndWavFilesAt48k) {
  HeadlessCapture capture;
  capture.FeedSpeechLike(0.5);
  EXPECT_EQ(capture.Pending(), 24000u);
  capture.Start();
  EXPECT_EQ(ReadSome(capture, 24000), SpeechLikeAudio::Generate(0.5));

  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WavFile::Write(folder / "voice.wav", std::vector<int16_t>(800, 9), 16000, &error));
  ASSERT_TRUE(capture.FeedWav(folder / "voice.wav", &error)) << error;
  // 800 samples at 16 kHz last 0.05 s, which is 2400 samples at 48 kHz.
  EXPECT_EQ(ReadSome(capture, 2400), std::vector<int16_t>(2400, 9));
  EXPECT_EQ(capture.Pending(), 0u);

  EXPECT_FALSE(capture.FeedWav(folder / "absent.wav", &error));
  EXPECT_FALSE(error.empty());
  // A file that fails to load leaves nothing behind in the queue.
  EXPECT_EQ(capture.Pending(), 0u);
}
