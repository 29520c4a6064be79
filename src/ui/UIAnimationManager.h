#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {
class Element;
class ScrollView;
}  // namespace platform

namespace app {

// Frame-by-frame animations of UI elements for the screen it sits on: a vertical move, the
// scroll to the newest content, a horizontal scale and a width, each with a fade, and the
// spinning loading icon. The Do... operations (and AnimateTranslateY, RotateLoadingIcon) only
// build their routine; the others start it here.
class UIAnimationManager : public platform::Component {
 public:
  using Callback = std::function<void()>;

  // True from StartLoadingAnimation until StopLoadingAnimation.
  bool isLoading = false;

  // Replaces the vertical move that runs, if any.
  void SmoothMoveTo(platform::Element* element, float targetY, float duration = 0.3f);
  platform::Routine AnimateTranslateY(platform::Element* element, float targetY, float duration);

  // Replaces the scroll that runs, if any; the replaced one's callback never runs.
  void SmoothScrollToBottom(platform::ScrollView* scrollView, float duration = 0.2f,
                            Callback onComplete = {});
  platform::Routine DoSmoothScrollToBottom(platform::ScrollView* scrollView, float duration,
                                           Callback onComplete);

  void AnimateScaleX(platform::Element* target, float startScale, float endScale, float startAlpha,
                     float endAlpha, float duration, bool hideOnComplete = false,
                     Callback onComplete = {});
  platform::Routine DoScaleAnimation(platform::Element* target, float startScale, float endScale,
                                     float startAlpha, float endAlpha, float duration,
                                     bool hideOnComplete, Callback onComplete);

  void AnimateWidthPercent(platform::Element* target, float startPercent, float endPercent,
                           float startAlpha, float endAlpha, float duration,
                           Callback onComplete = {});
  platform::Routine DoWidthAnimation(platform::Element* target, float startPercent,
                                     float endPercent, float startAlpha, float endAlpha,
                                     float duration, Callback onComplete);

  // One icon spins at a time: a second start while one spins only keeps isLoading set.
  void StartLoadingAnimation(platform::Element* icon, float speedDegreesPerSecond = 180);
  // Stops the spin and resets and hides the given icon.
  void StopLoadingAnimation(platform::Element* icon);
  platform::Routine RotateLoadingIcon(platform::Element* icon, float speedDegreesPerSecond);

  void SimulateNetworkRequest(float delaySeconds, Callback onComplete);
  platform::Routine DoSimulateNetworkRequest(float delaySeconds, Callback onComplete);

  // Stops the spin, the vertical move and the scroll; isLoading and the icon stay as they are.
  void StopAllAnimations();

  // Smooth step of progress p clamped to 0..1, as used by every animation but the spin.
  static float SmoothStep(float p);

 protected:
  void OnDestroy() override;

 private:
  platform::Routine TranslateYRoutine(std::shared_ptr<platform::Element> element, float targetY,
                                      float duration);
  platform::Routine ScrollRoutine(std::shared_ptr<platform::ScrollView> scrollView, float duration,
                                  Callback onComplete);
  platform::Routine ScaleRoutine(std::shared_ptr<platform::Element> target, float startScale,
                                 float endScale, float startAlpha, float endAlpha, float duration,
                                 bool hideOnComplete, Callback onComplete);
  platform::Routine WidthRoutine(std::shared_ptr<platform::Element> target, float startPercent,
                                 float endPercent, float startAlpha, float endAlpha, float duration,
                                 Callback onComplete);
  platform::Routine SpinRoutine(std::shared_ptr<platform::Element> icon, float speed);

  platform::RoutineHandle loadingRoutine;
  platform::RoutineHandle moveRoutine;
  platform::RoutineHandle scrollRoutine;
};

}  // namespace app
