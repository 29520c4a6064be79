#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/FrameLoop.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTween.h"

// A frame loop on the virtual clock at 60 frames per second, counting the frames it stepped,
// and linear tweens of one value.
class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      loop.Step(kFrame);
    }
  }

  std::shared_ptr<platform::FloatTween> Linear(float from, float to, float seconds) {
    auto tween =
        platform::FloatTween::FromTo([this](const float& v) { value = v; }, from, to, seconds);
    tween->SetEase(platform::Ease::Linear);
    return tween;
  }
  std::shared_ptr<platform::FloatTween> FromCurrent(float to, float seconds) {
    auto tween = platform::FloatTween::To([this] { return value; },
                                          [this](const float& v) { value = v; }, to, seconds);
    tween->SetEase(platform::Ease::Linear);
    return tween;
  }

  platform::FrameLoop loop;
  platform::TweenManager tweens{loop};
  int frame = 0;
  float value = 0;
};
