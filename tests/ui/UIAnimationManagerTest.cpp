/*
 * Checks UIAnimationManager: smooth scrolling, moves, width and scale animations, the loading spin
 * and the delayed callback of a simulated request. The manager lives on an object in the harness's
 * loop and animates elements of a separate document in the same harness. An animation makes its
 * first step inside the call that starts it, so one of 0.2 s, or 12 frames, reaches its target
 * after 11 more steps and calls back on the twelfth. The expected numbers below rest on that
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/ScrollView.h"
#include "support/UiHarness.h"
#include "ui/UIAnimationManager.h"

using namespace app;
using platform::DisplayStyle;
using platform::Element;
using platform::Length;
using platform::ScrollView;

namespace {

// A manager on its own object and a document to animate, one frame into the run so that every
// call below happens inside a frame of 1/60 s.
class UIAnimation : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the harness first, then the document and the
  // manager that come from it.
  UIAnimation()
      : document(harness.NewDocument()),
        anim(harness.Loop().Scenes().CreateObject("Anim").AddComponent<UIAnimationManager>()) {
    harness.Step();
  }

  std::shared_ptr<Element> AddElement() { return document.Root().Add(std::make_shared<Element>()); }

  // A 100 px viewport over `rows` rows of 50 px.
  ScrollView& AddScrollView(int rows) {
    auto view = document.Root().Add(std::make_shared<ScrollView>());
    view->Style().SetHeight(Length::Pixels(100));
    AddRows(*view, rows);
    return *view;
  }
  static void AddRows(ScrollView& view, int rows) {
    for (int i = 0; i < rows; ++i) {
      view.Add(std::make_shared<Element>())->Style().SetHeight(Length::Pixels(50));
    }
  }

  support::UiHarness harness;
  platform::Document& document;
  UIAnimationManager& anim;
};

TEST_F(UIAnimation, ASecondScrollReplacesTheFirstAndEndsExactlyAtTheBottom) {
  ScrollView& view = AddScrollView(6);
  auto& scroller = view.VerticalScroller();
  // Six rows of 50 px make 300 px of content; less the 100 px viewport, 200 px are left to scroll.
  ASSERT_EQ(scroller.HighValue(), 200);
  int first = 0;
  int second = 0;
  anim.SmoothScrollToBottom(&view, 0.2f, [&] { ++first; });
  // Stops the first scroll partway, at 4 of its 12 steps, so the second has to start from the
  // middle.
  harness.Step(3);
  const float stoppedAt = scroller.Value();
  EXPECT_GT(stoppedAt, 0);
  anim.SmoothScrollToBottom(&view, 0.2f, [&] { ++second; });

  // Twelve frames of 1/60 s are 0.2 s, the call's own frame included.
  harness.Step(10);
  // Step 11 of 12. The two steps that follow bring the last bit of the way and then the callback.
  EXPECT_LT(scroller.Value(), 200);
  harness.Step(2);
  EXPECT_EQ(scroller.Value(), 200);
  EXPECT_EQ(second, 1);
  // Long enough for the first scroll to have ended had it gone on: being replaced drops its
  // callback for good.
  harness.Step(30);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(UIAnimation, AScrollEasesByTheSmoothStepAndCallsBackTheFrameAfterItsTimeIsUp) {
  ScrollView& view = AddScrollView(6);
  int done = 0;
  anim.SmoothScrollToBottom(&view, 0.2f, [&] { ++done; });
  // Frame 2 is the third step of twelve, a quarter of the time: 0.15625 * 200 = 31.25. Frame 8 is
  // three quarters, 0.84375 of the way, or 168.75.
  struct Case {
    int frame;  // after the call, whose own frame is the first step
    float value;
  };
  // A quarter of the time covers 3c² - 2c³ = 0.15625 of the way, half of it half.
  const Case cases[] = {{2, 31.25f}, {5, 100}, {8, 168.75f}, {11, 200}};
  int frame = 0;
  for (const Case& c : cases) {
    // Case frames are counted from the call, so only the difference to the last one is stepped.
    harness.Step(c.frame - frame);
    frame = c.frame;
    EXPECT_NEAR(view.VerticalScroller().Value(), c.value, 1e-3f) << "frame " << c.frame;
  }
  EXPECT_EQ(done, 0);
  harness.Step(1);
  EXPECT_EQ(done, 1);
}

TEST_F(UIAnimation, AScrollOfNoDurationJumpsToTheBottomInsideTheCall) {
  ScrollView& view = AddScrollView(6);
  int done = 0;
  anim.SmoothScrollToBottom(&view, 0, [&] { ++done; });
  // No frame is stepped before this: both the jump and the callback happen before the call
  // returns.
  EXPECT_EQ(view.VerticalScroller().Value(), 200);
  EXPECT_EQ(done, 1);
}

TEST_F(UIAnimation, AScrollFollowsContentAddedWhileItRuns) {
  ScrollView& view = AddScrollView(6);
  anim.SmoothScrollToBottom(&view);
  harness.Step(5);
  // Ten rows now make 500 px, so the bottom moves from 200 to 400. The scroll has to look it up as
  // it goes; a target fixed at the call would leave it at 200.
  AddRows(view, 4);
  harness.Step(12);
  EXPECT_EQ(view.VerticalScroller().HighValue(), 400);
  EXPECT_EQ(view.VerticalScroller().Value(), 400);
}

TEST_F(UIAnimation, MoveAndWidthEndExactlyOnTheirTargets) {
  auto bar = AddElement();
  auto panel = AddElement();
  // The 7 px sideways are there to be lost: a vertical move sets x to 0, as the final check shows.
  bar->Style().SetTranslate({Length::Pixels(7), Length::Pixels(40)});
  int widthDone = 0;
  anim.SmoothMoveTo(bar.get(), 100, 0.2f);
  harness.Step(2);
  // A new move starts from where the old one left the element.
  const float from = bar->ResolvedTranslate().second;
  anim.SmoothMoveTo(bar.get(), -20);
  anim.AnimateWidthPercent(panel.get(), 0, 38, 0, 1, 0.2f, [&] { ++widthDone; });
  harness.Step(1);
  // The old move was heading from 40 up to 100 and the new one heads down to -20, so a lower value
  // after one frame shows that the new one has taken over.
  EXPECT_LT(bar->ResolvedTranslate().second, from);
  harness.Step(30);
  EXPECT_EQ(bar->Style().Translate(),
            (platform::StyleTranslate{Length::Pixels(0), Length::Pixels(-20)}));
  EXPECT_EQ(panel->Style().Width(), Length::Percent(38));
  EXPECT_EQ(panel->Style().Opacity(), 1.0f);
  EXPECT_EQ(widthDone, 1);
}

TEST_F(UIAnimation, ScalingAHiddenElementShowsItAtOnceAndHidesItAfterTheLastStep) {
  auto panel = AddElement();
  panel->Style().SetDisplay(DisplayStyle::None);
  int done = 0;
  // Scale and opacity both go from 0 to 1, and the `true` asks for the element to be hidden at the
  // end.
  anim.AnimateScaleX(panel.get(), 0, 1, 0, 1, 0.2f, true, [&] { ++done; });
  EXPECT_EQ(panel->ResolvedStyle().display, DisplayStyle::Flex);
  EXPECT_GT(panel->Style().Scale()->x, 0);
  // The twelfth and last step is done, yet the element is still shown. Hiding and the callback
  // come one frame later, so the end state is visible for a frame.
  harness.Step(11);
  EXPECT_EQ(panel->ResolvedStyle().display, DisplayStyle::Flex);
  EXPECT_EQ(done, 0);
  harness.Step(1);
  EXPECT_EQ(panel->ResolvedStyle().display, DisplayStyle::None);
  // Hiding leaves the end values in the style, so the element is at full size and opacity if it is
  // displayed again.
  EXPECT_EQ(panel->Style().Scale(), (platform::StyleScale{1, 1, 1}));
  EXPECT_EQ(panel->Style().Opacity(), 1.0f);
  EXPECT_EQ(done, 1);
}

// The callbacks are dropped too, so code that waits for one must not pass a null element.
TEST_F(UIAnimation, AnimationsOfAMissingElementDoNothing) {
  int calls = 0;
  anim.SmoothScrollToBottom(nullptr, 0.2f, [&] { ++calls; });
  anim.AnimateScaleX(nullptr, 0, 1, 0, 1, 0.2f, false, [&] { ++calls; });
  anim.AnimateWidthPercent(nullptr, 0, 38, 0, 1, 0.2f, [&] { ++calls; });
  anim.SmoothMoveTo(nullptr, 10);
  harness.Step(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(UIAnimation, TheSpinShowsMinus42DegreesFirstThenThreeMorePerFrame) {
  auto icon = AddElement();
  icon->Style().SetDisplay(DisplayStyle::None);
  anim.StartLoadingAnimation(icon.get());
  EXPECT_TRUE(anim.isLoading);
  EXPECT_EQ(icon->Style().Display(), DisplayStyle::Flex);
  struct Case {
    int frame;
    float degrees;
  };
  // The shown angle runs from -45 up to 315 and wraps after a full turn of 120 frames.
  const std::vector<Case> cases{{0, -42}, {1, -39}, {14, 0}, {118, 312}, {119, -45}, {120, -42}};
  int frame = 0;
  for (const Case& c : cases) {
    harness.Step(c.frame - frame);
    frame = c.frame;
    EXPECT_NEAR(*icon->Style().Rotate(), c.degrees, 0.01f) << "frame " << c.frame;
  }
}

TEST_F(UIAnimation, ASecondStartSpinsNothingNew) {
  auto first = AddElement();
  auto second = AddElement();
  anim.StartLoadingAnimation(first.get());
  anim.StartLoadingAnimation(second.get());
  harness.Step(5);
  EXPECT_TRUE(anim.isLoading);
  EXPECT_NEAR(*first->Style().Rotate(), -42 + 15, 0.01f);
  // The refused icon keeps an untouched style: it is neither turned nor made visible.
  EXPECT_FALSE(second->Style().Rotate().has_value());
  EXPECT_FALSE(second->Style().Display().has_value());
}

TEST_F(UIAnimation, StoppingWithAnotherIconStopsTheSpinAndResetsOnlyTheGivenIcon) {
  auto spinning = AddElement();
  auto other = AddElement();
  anim.StartLoadingAnimation(spinning.get());
  harness.Step(5);
  anim.StopLoadingAnimation(other.get());
  // Read after the stop, so any later change would mean the spin is still running. The spinning
  // icon keeps this angle and stays visible; only the icon passed to the stop is set to 0 and
  // hidden.
  const float last = *spinning->Style().Rotate();
  harness.Step(5);
  EXPECT_FALSE(anim.isLoading);
  EXPECT_EQ(*spinning->Style().Rotate(), last);
  EXPECT_EQ(spinning->ResolvedStyle().display, DisplayStyle::Flex);
  EXPECT_EQ(other->Style().Rotate(), 0.0f);
  EXPECT_EQ(other->Style().Display(), DisplayStyle::None);

  // Nothing spins now: a stop only clears the flag and leaves the icon alone.
  anim.isLoading = true;
  auto untouched = AddElement();
  anim.StopLoadingAnimation(untouched.get());
  EXPECT_FALSE(anim.isLoading);
  EXPECT_TRUE(untouched->Style().Empty());
}

// Unlike StopLoadingAnimation, this halts the motion and nothing more: the icon stays visible at
// its last angle, the flag stays set and the scroll's callback is dropped.
TEST_F(UIAnimation, StopAllAnimationsKeepsTheLoadingFlagAndTheIcon) {
  auto icon = AddElement();
  ScrollView& view = AddScrollView(6);
  int scrolled = 0;
  anim.StartLoadingAnimation(icon.get());
  anim.SmoothScrollToBottom(&view, 0.2f, [&] { ++scrolled; });
  harness.Step(2);
  anim.StopAllAnimations();
  const float angle = *icon->Style().Rotate();
  harness.Step(30);
  EXPECT_TRUE(anim.isLoading);
  EXPECT_EQ(*icon->Style().Rotate(), angle);
  EXPECT_EQ(icon->Style().Display(), DisplayStyle::Flex);
  EXPECT_EQ(scrolled, 0);
}

TEST_F(UIAnimation, TheSimulatedRequestCallsBackAfterItsDelay) {
  int done = 0;
  anim.SimulateNetworkRequest(0.5f, [&] { ++done; });
  // 0.5 s is 30 frames, so 29 must leave the request waiting.
  harness.Step(29);
  EXPECT_EQ(done, 0);
  harness.Step(1);
  EXPECT_EQ(done, 1);
}

}  // namespace
