/*
 * Checks the TweenAnimation presets for fading and scaling: start values, easing, delay and loops,
 * completion callbacks and stopping. A preset writes to the inline style of an element, and the
 * tests read that style back after stepping the harness a known number of frames. The default
 * duration is one second, so 60 steps finish a preset and 30 show it halfway, where easing curves
 * are easy to tell apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "support/UiHarness.h"
#include "ui/TweenAnimation.h"

using namespace app;
using platform::Element;
using platform::StyleScale;
using Config = TweenAnimation::AnimationConfig;

namespace {

class TweenPresets : public ::testing::Test {
 protected:
  // The harness is declared first because its document must exist before the element is added to
  // it. The fixture shares ownership, so the raw pointers given to the presets stay valid through
  // the test.
  TweenPresets() : element(harness.NewDocument().Root().Add(std::make_shared<Element>())) {}

  float ScaleX() const { return element->Style().Scale().value_or(StyleScale{}).x; }
  // -1 lies outside the range of an opacity, so an unset one can't be taken for fully transparent.
  float Opacity() const { return element->Style().Opacity().value_or(-1); }

  support::UiHarness harness;
  std::shared_ptr<Element> element;
};

TEST_F(TweenPresets, FadeOutWithScaleStartsFromFullSizeWhateverTheElementShowed) {
  // A scale the preset must override and an opacity it must start from: after one frame the scale
  // is near 1, while the opacity has dropped just below 0.6.
  element->Style().SetScale({0.5f, 0.5f, 0.5f});
  element->Style().SetOpacity(0.6f);
  int done = 0;
  TweenAnimation::FadeOutWithScale(element.get(), std::nullopt, [&] { ++done; });
  harness.Step();
  // The first tween frame: back easing dips below its start, so the scale sits a hair over 1.
  EXPECT_NEAR(ScaleX(), 1, 0.01f);
  EXPECT_LT(Opacity(), 0.6f);
  // 59 frames in all, one short of the default second; the next one sets the exact end values and
  // calls back.
  harness.Step(58);
  EXPECT_EQ(done, 0);
  harness.Step();
  EXPECT_EQ(element->Style().Scale(), (StyleScale{0.8f, 0.8f, 0.8f}));
  EXPECT_EQ(Opacity(), 0);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenPresets, FadeInWithScaleHidesAndShrinksAtOnceAndGrowsBackWithOvershoot) {
  auto sequence = TweenAnimation::FadeInWithScale(element.get());
  EXPECT_EQ(Opacity(), 0);
  EXPECT_EQ(element->Style().Scale(), (StyleScale{0.8f, 0.8f, 0.8f}));
  float largest = 0;
  for (int i = 0; i < 60; ++i) {
    harness.Step();
    // The overshoot has to be caught on the way, since the scale ends at exactly 1. Out-back peaks
    // near 1.1 of its way, which is a scale of about 1.02.
    largest = std::max(largest, ScaleX());
  }
  EXPECT_GT(largest, 1);
  EXPECT_EQ(element->Style().Scale(), (StyleScale{1, 1, 1}));
  EXPECT_EQ(Opacity(), 1);
  EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(TweenPresets, StopAllAnimationsKillsThePresetsOfThatElementWithoutCompleting) {
  // A tween on another element shows that stopping goes by element: it must still reach its end.
  auto other = harness.NewDocument().Root().Add(std::make_shared<Element>());
  int completed = 0;
  TweenAnimation::FadeAnimation(element.get(), 0, 1, std::nullopt, [&] { ++completed; });
  TweenAnimation::FadeInWithScale(element.get(), std::nullopt, [&] { ++completed; });
  auto untouched = TweenAnimation::ScaleAnimation(other.get(), {1, 1, 1}, {2, 2, 2});
  // Halfway through, so a stop that jumped to the end, or a tween left running, would change the
  // values compared below.
  harness.Step(30);
  TweenAnimation::StopAllAnimations(element.get());
  const float opacity = Opacity();
  const float scale = ScaleX();
  harness.Step(60);
  EXPECT_EQ(Opacity(), opacity);
  EXPECT_EQ(ScaleX(), scale);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(untouched->IsComplete());
  EXPECT_EQ(other->Style().Scale(), (StyleScale{2, 2, 2}));
}

TEST_F(TweenPresets, ADelayedLoopingFadeFollowsItsConfiguration) {
  // The loop count counts single passes, so two with Yoyo are one way there and one back. At 60
  // frames a second that makes 30 frames of waiting, 30 up and 30 down, 90 together.
  const Config config{.duration = 0.5f,
                      .delay = 0.5f,
                      .easeType = platform::Ease::Linear,
                      .loop = true,
                      .loopCount = 2,
                      .loopType = platform::LoopType::Yoyo};
  auto tween = TweenAnimation::FadeAnimation(element.get(), 0, 1, config);
  harness.Step(29);
  EXPECT_EQ(Opacity(), 0);  // still waiting
  // Frame 45 is 15 into the way up. Frame 75 below is 15 into the way back, so both show half.
  harness.Step(16);
  EXPECT_NEAR(Opacity(), 0.5f, 1e-4f);
  harness.Step(30);
  EXPECT_NEAR(Opacity(), 0.5f, 1e-4f);  // on its way back
  // Frame 90: the second pass ends where the first began, so the finished fade leaves 0 and not
  // its target of 1.
  harness.Step(15);
  EXPECT_EQ(Opacity(), 0);
  EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenPresets, WithoutAConfigurationThePresetsEaseTheOpacityOutCubicOverOneSecond) {
  // Half of the default second. Out-cubic is 1 - 0.5³ = 0.875 there, where the tweens' own
  // out-quad would show 0.75. Out-back is at 1.0877 of its way and in-back at -0.0877, so
  // both combined presets show a scale of 1.0175, growing from 0.8 or shrinking from 1.
  constexpr float kOutCubicHalf = 0.875f;
  constexpr float kBackScaleHalf = 0.8f + 0.2f * 1.0876975f;
  struct Case {
    const char* name;
    std::function<void(Element*)> start;
    float opacity;  // -1: not set
    float scaleX;   // 0: not set
  };
  const Case cases[] = {
      {"fade", [](Element* e) { TweenAnimation::FadeAnimation(e, 0, 1); }, kOutCubicHalf, 0},
      {"scale",
       [](Element* e) {
         TweenAnimation::ScaleAnimation(e, {1, 1, 1}, {2, 2, 2});
       },
       -1, 1 + kOutCubicHalf},
      {"fade in with scale", [](Element* e) { TweenAnimation::FadeInWithScale(e); }, kOutCubicHalf,
       kBackScaleHalf},
      {"fade out with scale",
       [](Element* e) {
         // The fade starts from the opacity the element has, so it needs a known start: 1 - 0.875
         // leaves 0.125 at half time.
         e->Style().SetOpacity(1);
         TweenAnimation::FadeOutWithScale(e);
       },
       1 - kOutCubicHalf, kBackScaleHalf},
  };
  for (const Case& c : cases) {
    // A fresh element per case, so a property the preset doesn't touch stays unset and reads as
    // the stand-by value in the table.
    auto shown = harness.NewDocument().Root().Add(std::make_shared<Element>());
    c.start(shown.get());
    harness.Step(30);
    EXPECT_NEAR(shown->Style().Opacity().value_or(-1), c.opacity, 1e-4f) << c.name;
    EXPECT_NEAR(shown->Style().Scale().value_or(StyleScale{0, 0, 0}).x, c.scaleX, 1e-4f) << c.name;
  }
}

// A null element gives a null tween, which callers must check before using it. Stopping accepts
// null as well; that line passes by returning.
TEST_F(TweenPresets, AMissingElementGetsNothing) {
  EXPECT_EQ(TweenAnimation::FadeAnimation(nullptr, 0, 1), nullptr);
  EXPECT_EQ(TweenAnimation::ScaleAnimation(nullptr, {1, 1, 1}, {2, 2, 2}), nullptr);
  EXPECT_EQ(TweenAnimation::FadeInWithScale(nullptr), nullptr);
  EXPECT_EQ(TweenAnimation::FadeOutWithScale(nullptr), nullptr);
  TweenAnimation::StopAllAnimations(nullptr);
}

}  // namespace
