/*
 * Animates UI elements by writing inline styles, or a scroller's value, once per frame from
 * coroutines. A raw pointer first passes through a plain function that turns it into a shared one,
 * and the coroutine then holds that for its whole run. The timed routines ease toward their end,
 * write the exact end value after the loop and then run the callback, if they take one. The move,
 * the scroll and the spin each keep a handle, through which they are replaced or stopped; the
 * scale, the width and the delay are started without one, so StopAllAnimations does not reach
 * them.
 */
#include "ui/UIAnimationManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/FrameTimer.h"
#include "platform/engine/NextFrame.h"
#include "platform/engine/Seconds.h"
#include "platform/engine/Time.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/ScrollView.h"

namespace app {

using platform::DisplayStyle;
using platform::Element;
using platform::FrameTimer;
using platform::Length;
using platform::NextFrame;
using platform::Routine;
using platform::ScrollView;
using platform::Time;

namespace {

constexpr float kSpinOffsetDegrees = -45;

// Does not clamp e, so values outside 0..1 would overshoot; callers pass a smooth-stepped value.
float Lerp(float a, float b, float e) {
  return a + (b - a) * e;
}

// Eased value from a to b for progress p; SmoothStep clamps, so the value stays between a and b.
float Eased(float a, float b, float p) {
  // From 100 to 200 at p = 0.25 the step is 0.15625, so the value is 115.625 rather than the
  // linear 125.
  return Lerp(a, b, UIAnimationManager::SmoothStep(p));
}

// The element must already be owned by a shared_ptr, as shared_from_this requires. Null passes
// through, and each routine ends at once on it.
std::shared_ptr<Element> Share(Element* element) {
  return element != nullptr ? element->shared_from_this() : nullptr;
}

// The whole translate is written, so an inline horizontal offset is replaced by 0.
void SetTranslateY(Element& element, float y) {
  element.Style().SetTranslate(platform::StyleTranslate{Length::Pixels(0), Length::Pixels(y)});
}

// The y and z factors are written as 1, which replaces any inline scale on those axes.
void SetScaleX(Element& element, float x) {
  element.Style().SetScale(platform::StyleScale{x, 1, 1});
}

}  // namespace

float UIAnimationManager::SmoothStep(float p) {
  const float c = std::clamp(p, 0.0f, 1.0f);
  // The slope is zero at both ends, which gives the soft start and stop: 0.25 gives 0.15625, 0.5
  // gives 0.5 and 0.75 gives 0.84375.
  return c * c * (3 - 2 * c);
}

void UIAnimationManager::SmoothMoveTo(Element* element, float targetY, float duration) {
  // The old move must stop first, or two routines would write the same translate in turn.
  StopRoutine(moveRoutine);
  moveRoutine = StartRoutine(AnimateTranslateY(element, targetY, duration));
}

Routine UIAnimationManager::AnimateTranslateY(Element* element, float targetY, float duration) {
  // Deliberately not a coroutine: a coroutine would keep just the raw pointer in its frame, which
  // could dangle once the element is gone.
  return TranslateYRoutine(Share(element), targetY, duration);
}

Routine UIAnimationManager::TranslateYRoutine(std::shared_ptr<Element> element, float targetY,
                                              float duration) {
  if (!element) {
    co_return;
  }
  // Read once from the resolved position, so a move that replaces another goes on from where the
  // element is shown.
  const float startY = element->ResolvedTranslate().second;
  FrameTimer elapsed;
  while (!elapsed.Reached(duration)) {
    elapsed.AddFrame();
    SetTranslateY(*element, Eased(startY, targetY, elapsed.Progress(duration)));
    co_await NextFrame{};
  }
  // Lands on the target without rounding error, and is the sole write when the loop body never
  // ran.
  SetTranslateY(*element, targetY);
}

void UIAnimationManager::SmoothScrollToBottom(ScrollView* scrollView, float duration,
                                              Callback onComplete) {
  StopRoutine(scrollRoutine);
  scrollRoutine = StartRoutine(DoSmoothScrollToBottom(scrollView, duration, std::move(onComplete)));
}

Routine UIAnimationManager::DoSmoothScrollToBottom(ScrollView* scrollView, float duration,
                                                   Callback onComplete) {
  std::shared_ptr<ScrollView> shared;
  if (scrollView != nullptr) {
    // shared_from_this gives a pointer to the base type; the unchecked cast back holds because the
    // argument was a ScrollView to begin with.
    shared = std::static_pointer_cast<ScrollView>(scrollView->shared_from_this());
  }
  return ScrollRoutine(std::move(shared), duration, std::move(onComplete));
}

Routine UIAnimationManager::ScrollRoutine(std::shared_ptr<ScrollView> scrollView, float duration,
                                          Callback onComplete) {
  if (!scrollView) {
    // Without a view the routine ends here and onComplete is not called.
    co_return;
  }
  // This reference stays valid across the waits because the coroutine's own shared_ptr keeps the
  // view alive.
  platform::Scroller& scroller = scrollView->VerticalScroller();
  // The start stays fixed while the end may move: from 100 at half progress, a bottom of 300 gives
  // 200, and one that has grown to 400 gives 250.
  const float start = scroller.Value();
  FrameTimer elapsed;
  while (!elapsed.Reached(duration)) {
    elapsed.AddFrame();
    // The bottom is read again each step, so content added meanwhile is followed.
    scroller.SetValue(Eased(start, scroller.HighValue(), elapsed.Progress(duration)));
    co_await NextFrame{};
  }
  // Reads the bottom once more, since content may have arrived during the last wait.
  scroller.SetValue(scroller.HighValue());
  if (onComplete) {
    onComplete();
  }
}

void UIAnimationManager::AnimateScaleX(Element* target, float startScale, float endScale,
                                       float startAlpha, float endAlpha, float duration,
                                       bool hideOnComplete, Callback onComplete) {
  // The handle is not kept, so a second call on the same target does not replace the first; both
  // would write its scale and opacity.
  StartRoutine(DoScaleAnimation(target, startScale, endScale, startAlpha, endAlpha, duration,
                                hideOnComplete, std::move(onComplete)));
}

Routine UIAnimationManager::DoScaleAnimation(Element* target, float startScale, float endScale,
                                             float startAlpha, float endAlpha, float duration,
                                             bool hideOnComplete, Callback onComplete) {
  return ScaleRoutine(Share(target), startScale, endScale, startAlpha, endAlpha, duration,
                      hideOnComplete, std::move(onComplete));
}

Routine UIAnimationManager::ScaleRoutine(std::shared_ptr<Element> target, float startScale,
                                         float endScale, float startAlpha, float endAlpha,
                                         float duration, bool hideOnComplete, Callback onComplete) {
  if (!target) {
    co_return;
  }
  // An element that is not displayed would show nothing of the animation, so it is laid out before
  // the first step.
  if (target->ResolvedStyle().display != DisplayStyle::Flex) {
    target->Style().SetDisplay(DisplayStyle::Flex);
  }
  FrameTimer elapsed;
  // At least one step, so even a zero duration passes a frame before the end values.
  do {
    elapsed.AddFrame();
    // One progress value drives both scale and opacity, which keeps them in step.
    const float p = elapsed.Progress(duration);
    SetScaleX(*target, Eased(startScale, endScale, p));
    target->Style().SetOpacity(Eased(startAlpha, endAlpha, p));
    co_await NextFrame{};
  } while (!elapsed.Reached(duration));
  SetScaleX(*target, endScale);
  target->Style().SetOpacity(endAlpha);
  // Hiding comes after the end values and before the callback, so a callback that shows the
  // element again is not overruled.
  if (hideOnComplete) {
    target->Style().SetDisplay(DisplayStyle::None);
  }
  if (onComplete) {
    onComplete();
  }
}

void UIAnimationManager::AnimateWidthPercent(Element* target, float startPercent, float endPercent,
                                             float startAlpha, float endAlpha, float duration,
                                             Callback onComplete) {
  StartRoutine(DoWidthAnimation(target, startPercent, endPercent, startAlpha, endAlpha, duration,
                                std::move(onComplete)));
}

Routine UIAnimationManager::DoWidthAnimation(Element* target, float startPercent, float endPercent,
                                             float startAlpha, float endAlpha, float duration,
                                             Callback onComplete) {
  return WidthRoutine(Share(target), startPercent, endPercent, startAlpha, endAlpha, duration,
                      std::move(onComplete));
}

Routine UIAnimationManager::WidthRoutine(std::shared_ptr<Element> target, float startPercent,
                                         float endPercent, float startAlpha, float endAlpha,
                                         float duration, Callback onComplete) {
  // Unlike the scale, this routine never touches display: a hidden target stays hidden while its
  // width changes.
  if (!target) {
    co_return;
  }
  FrameTimer elapsed;
  do {
    elapsed.AddFrame();
    const float p = elapsed.Progress(duration);
    // From 0 to 80 at half progress this sets 40 percent.
    target->Style().SetWidth(Length::Percent(Eased(startPercent, endPercent, p)));
    target->Style().SetOpacity(Eased(startAlpha, endAlpha, p));
    co_await NextFrame{};
  } while (!elapsed.Reached(duration));
  target->Style().SetWidth(Length::Percent(endPercent));
  target->Style().SetOpacity(endAlpha);
  // Nothing is written after the callback, so it may start another animation on the same target.
  if (onComplete) {
    onComplete();
  }
}

void UIAnimationManager::StartLoadingAnimation(Element* icon, float speedDegreesPerSecond) {
  isLoading = true;
  // While a handle is held, the new icon and speed are ignored.
  if (loadingRoutine) {
    return;
  }
  if (icon != nullptr) {
    icon->Style().SetDisplay(DisplayStyle::Flex);
  }
  loadingRoutine = StartRoutine(RotateLoadingIcon(icon, speedDegreesPerSecond));
}

void UIAnimationManager::StopLoadingAnimation(Element* icon) {
  isLoading = false;
  // With no handle held, the given icon is neither reset nor hidden.
  if (!loadingRoutine) {
    return;
  }
  StopRoutine(loadingRoutine);
  // StartLoadingAnimation goes ahead just when this handle is empty, so it has to be cleared for
  // the next spin.
  loadingRoutine = {};
  if (icon != nullptr) {
    icon->Style().SetRotate(0);
    icon->Style().SetDisplay(DisplayStyle::None);
  }
}

Routine UIAnimationManager::RotateLoadingIcon(Element* icon, float speedDegreesPerSecond) {
  return SpinRoutine(Share(icon), speedDegreesPerSecond);
}

Routine UIAnimationManager::SpinRoutine(std::shared_ptr<Element> icon, float speed) {
  if (!icon) {
    co_return;
  }
  float angle = 0;
  while (true) {
    // Wrapping keeps the angle small, so float precision does not fade over a long spin: 358 plus
    // 180 * 0.02 is 361.6, which becomes 1.6.
    angle = std::fmod(angle + speed * Time::Current().DeltaTime(), 360.0f);
    // fmod keeps the dividend's sign, so the icon shows from -45 up to 315 degrees.
    icon->Style().SetRotate(std::fmod(kSpinOffsetDegrees + angle, 360.0f));
    co_await NextFrame{};
  }
}

void UIAnimationManager::SimulateNetworkRequest(float delaySeconds, Callback onComplete) {
  // Sends nothing; it waits for the delay and then calls onComplete.
  StartRoutine(DoSimulateNetworkRequest(delaySeconds, std::move(onComplete)));
}

Routine UIAnimationManager::DoSimulateNetworkRequest(float delaySeconds, Callback onComplete) {
  co_await platform::Seconds{delaySeconds};
  if (onComplete) {
    onComplete();
  }
}

void UIAnimationManager::StopAllAnimations() {
  // Handles may be empty here, for instance when no move was ever started. A stopped scroll does
  // not reach its callback.
  StopRoutine(loadingRoutine);
  StopRoutine(moveRoutine);
  StopRoutine(scrollRoutine);
  loadingRoutine = {};
  moveRoutine = {};
  scrollRoutine = {};
}

void UIAnimationManager::OnDestroy() {
  StopAllAnimations();
}

}  // namespace app
