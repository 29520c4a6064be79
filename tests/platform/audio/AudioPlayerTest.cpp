/*
 * Steps a FrameLoop by hand, 1/60 s at a time, and checks what an AudioPlayer reports and which
 * samples reach a HeadlessPlayback. Clips hold counted samples, so a gap, a repeat or a wrong wrap
 * shows up as a wrong value at a known index. At 48 kHz a frame is 800 samples, and the expected
 * counts follow from that. The last test covers AudioClip::Load, with its resampling and its
 * logging of a failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/audio/WavFile.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;  // 16,666,667 ns

class AudioPlayerTest : public ::testing::Test {
 protected:
  // A clip of `seconds` whose samples count up, so that where each came from can be told.
  static std::shared_ptr<AudioClip> Counting(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.resize(static_cast<size_t>(seconds * 48000));
    for (size_t i = 0; i < clip->samples.size(); ++i) {
      // The modulus keeps values within int16_t. They repeat only after 30000 samples (0.625 s),
      // so within the half-second clips each value occurs once.
      clip->samples[i] = static_cast<int16_t>(i % 30000);
    }
    return clip;
  }

  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) {
      loop.Step(kFrame);
    }
  }

  FrameLoop loop;
  // Must stay declared after `loop`, since members are initialised in order and this one is made
  // from it.
  AudioPlayer& player = loop.Scenes().CreateObject("x").AddComponent<AudioPlayer>();
};

// Starts a player from its own update.
class Starter : public Component {
 public:
  AudioPlayer* player = nullptr;

 protected:
  void Update() override {
    if (player != nullptr) {
      player->Play();
      // Cleared so that the player is started once, not again on each update.
      player = nullptr;
    }
  }
};

}  // namespace

TEST_F(AudioPlayerTest, MovesOnByEachFrameAndStopsOnTheFrameThatReachesTheEnd) {
  player.clip = Counting(0.5);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  Steps(12);
  // Twelve frames of 16,666,667 ns come to 0.200000004 s, hence the tolerance.
  EXPECT_NEAR(player.Position(), 0.2, 1e-6);
  // 29 frames are 499,999,... ns; the 30th passes half a second.
  Steps(17);
  EXPECT_TRUE(player.IsPlaying());
  Steps(1);
  EXPECT_FALSE(player.IsPlaying());
  // On reaching the end the position goes back to 0 instead of resting at the clip's length.
  EXPECT_EQ(player.Position(), 0);
  Steps(5);
  EXPECT_EQ(player.Position(), 0);
}

TEST_F(AudioPlayerTest, LoopingWrapsAndPlaysEverySampleOnceAroundWithoutAGap) {
  HeadlessPlayback output;
  player.SetOutput(&output);
  player.clip = Counting(0.5);
  player.loop = true;
  player.Play();
  Steps(135);  // 2.25 s
  EXPECT_TRUE(player.IsPlaying());
  // 2.25 s is four and a half turns of the half-second clip, so the position is half way through
  // the fifth.
  EXPECT_NEAR(player.Position(), 0.25, 1e-6);
  const std::vector<int16_t> played = output.Samples();
  // 135 frames of 800 samples. The loop below compares them across all four wraps.
  ASSERT_EQ(played.size(), 108000u);
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], player.clip->samples[i % 24000]) << i;
  }

  player.Stop();
  Steps(3);
  EXPECT_FALSE(player.IsPlaying());
  // The count has not moved since before Stop(), so a stopped player sends nothing, not even
  // silence.
  EXPECT_EQ(output.SamplesPlayed(), 108000u);
}

TEST_F(AudioPlayerTest, AClipShorterThanAFrameLoopsSeveralTimesInIt) {
  HeadlessPlayback output;
  player.SetOutput(&output);
  player.clip = Counting(0.005);  // 240 samples
  player.loop = true;
  player.Play();
  Steps(1);
  const std::vector<int16_t> played = output.Samples();
  // One frame takes three whole turns of 240 samples and 80 samples of a fourth.
  ASSERT_EQ(played.size(), 800u);
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], static_cast<int16_t>(i % 240)) << i;
  }
}

TEST_F(AudioPlayerTest, PlaysTheWholeClipOnceToTheOutputWhenNotLooping) {
  HeadlessPlayback output;
  player.SetOutput(&output);
  player.clip = Counting(0.3);
  player.Play();
  // 0.5 s of frames for a 0.3 s clip. The exact comparison below shows that nothing is added after
  // the clip's end.
  Steps(30);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(output.Samples(), player.clip->samples);
}

TEST_F(AudioPlayerTest, StartedDuringAFrameItTakesNoneOfThatFramesTime) {
  // The starter updates first, being made first.
  auto& starter = loop.Scenes().CreateObject("starter").AddComponent<Starter>();
  auto& late = loop.Scenes().CreateObject("late").AddComponent<AudioPlayer>();
  late.clip = Counting(1);
  starter.player = &late;
  Steps(1);
  EXPECT_TRUE(late.IsPlaying());
  // Play() came before this player's own update in the same frame, yet the position has not moved.
  // Counting that frame would skip the clip's first 1/60 s.
  EXPECT_EQ(late.Position(), 0);
  Steps(1);
  EXPECT_NEAR(late.Position(), kFrame, 1e-9);
}

TEST_F(AudioPlayerTest, WithoutAClipOrWithAnEmptyOneNothingPlays) {
  HeadlessPlayback output;
  player.SetOutput(&output);
  player.Play();
  Steps(2);
  EXPECT_FALSE(player.IsPlaying());
  player.clip = std::make_shared<AudioClip>();
  player.Play();
  Steps(2);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Position(), 0);

  player.clip = Counting(1);
  player.Play();
  Steps(2);
  // Taking the clip away in mid-play stops the player on the next frame.
  player.clip = nullptr;
  Steps(1);
  EXPECT_FALSE(player.IsPlaying());
  // Just the two frames played with a clip, 2 × 800 samples. The frames without one added nothing.
  EXPECT_EQ(output.SamplesPlayed(), 1600u);
}

TEST(AudioClip, LoadsAWavAt48kAndLogsWhatItCannotLoad) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WavFile::Write(folder / "tone.wav", std::vector<int16_t>(12000, 3), 24000, &error));
  const std::shared_ptr<AudioClip> clip = AudioClip::Load(folder / "tone.wav");
  ASSERT_TRUE(clip);
  // Half a second at 24 kHz becomes 24000 samples at 48 kHz. With a constant input, interpolation
  // cannot change the value.
  EXPECT_EQ(clip->samples, std::vector<int16_t>(24000, 3));
  EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);

  auto sink = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(sink);
  // Keeps the expected error out of the test's output. The logger is shared by the whole process,
  // so this and the sink are undone below before the result is checked.
  Logger::Instance().SetStderrEnabled(false);
  EXPECT_FALSE(AudioClip::Load(folder / "absent.wav"));
  Logger::Instance().SetStderrEnabled(true);
  Logger::Instance().RemoveSink(sink);
  EXPECT_TRUE(sink->Contains("absent.wav"));
}
