#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTimer.h"

using namespace platform;

namespace {

constexpr std::array<float, 6> kDurations{0.2f, 0.5f, 1.2f, 1.7f, 3.2f, 5.0f};

struct RateCase {
  const char* name;
  double frameSeconds;
  float timeScale;
  // The frame on which each of kDurations is reached.
  std::array<int, kDurations.size()> ends;
};

// Summed as floats, 1.2, 1.7 and 3.2 s at 60 fps would end on frames 73, 103 and 193; read raw,
// 1.7f is a hair above 1.7 s and would end on frame 52 at 30 fps.
const RateCase kRates[] = {
    {"Sixty", 1.0 / 60, 1, {12, 30, 72, 102, 192, 300}},
    {"Thirty", 1.0 / 30, 1, {6, 15, 36, 51, 96, 150}},
    {"OneFortyFour", 1.0 / 144, 1, {29, 72, 173, 245, 461, 720}},
    {"SixtyAtHalfSpeed", 1.0 / 60, 0.5f, {24, 60, 144, 204, 384, 600}},
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameTimerRate : public ::testing::TestWithParam<RateCase> {};

}  // namespace

TEST_P(FrameTimerRate, EndsOnTheFirstFrameWhoseExactTimeReachesTheDuration) {
  const RateCase& c = GetParam();
  FrameLoop loop;
  loop.GetTime().SetTimeScale(c.timeScale);
  FrameTimer timer;
  std::array<int, kDurations.size()> ends{};
  for (int frame = 1; frame <= 1000 && ends.back() == 0; ++frame) {
    loop.Step(c.frameSeconds);
    timer.AddFrame();
    for (size_t i = 0; i < kDurations.size(); ++i) {
      if (ends[i] == 0 && timer.Reached(kDurations[i])) {
        ends[i] = frame;
      }
    }
  }
  EXPECT_EQ(ends, c.ends);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameTimerRate, ::testing::ValuesIn(kRates),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FrameTimer, ProgressRunsFromZeroToOneAndStaysThere) {
  FrameLoop loop;
  FrameTimer timer;
  EXPECT_EQ(timer.Progress(0.2f), 0);
  const struct {
    int frames;  // in all
    float progress;
  } steps[] = {{3, 0.25f}, {6, 0.5f}, {12, 1}, {20, 1}};
  int frame = 0;
  for (const auto& s : steps) {
    for (; frame < s.frames; ++frame) {
      loop.Step(1.0 / 60);
      timer.AddFrame();
    }
    EXPECT_FLOAT_EQ(timer.Progress(0.2f), s.progress) << s.frames;
  }
  EXPECT_FLOAT_EQ(timer.ElapsedSeconds(), 20 / 60.0f);

  timer.Reset();
  EXPECT_EQ(timer.ElapsedNanos(), 0);
  EXPECT_FALSE(timer.Reached(0.2f));
  // A duration of 0 or less is over before anything is counted.
  EXPECT_TRUE(timer.Reached(0));
  EXPECT_TRUE(timer.Reached(-1));
  EXPECT_EQ(timer.Progress(0), 1);
  EXPECT_EQ(timer.Progress(-1), 1);
}
