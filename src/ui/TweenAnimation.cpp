/*
 * Builds opacity and scale tweens for an element from a few presets. Each preset takes shared
 * ownership of the element, builds its tweens, sets their easing and ends in Finish, which applies
 * the delay, callback and loops and starts playback if asked. The combined presets place two
 * tweens in one sequence, and only that sequence goes through Finish. No state is kept here;
 * running tweens are found again by the element's address.
 */
#include "ui/TweenAnimation.h"

#include <utility>

#include "platform/uitree/Element.h"

namespace app {

using platform::Element;
using platform::FloatTween;
using platform::Sequence;
using platform::Tween;
using platform::Vec3Tween;
using Config = TweenAnimation::AnimationConfig;

namespace {

constexpr glm::vec3 kFullScale{1, 1, 1};
constexpr glm::vec3 kShrunkScale{0.8f, 0.8f, 0.8f};

// The tweens hold the element, so it outlives them and its address keys only them.
std::shared_ptr<Element> Share(Element* element) {
  // The element must already be owned by a shared pointer for this call to work.
  return element != nullptr ? element->shared_from_this() : nullptr;
}

// The inline opacity when one is set; otherwise the opacity in force, so that an element the
// code never faded starts from what the user sees.
float CurrentOpacity(Element& element) {
  // Tests whether a value is set, not what it is, so an inline opacity of 0 counts.
  if (auto inlineOpacity = element.Style().Opacity()) {
    return *inlineOpacity;
  }
  return element.ResolvedStyle().opacity;
}

void SetScale(Element& element, const glm::vec3& scale) {
  element.Style().SetScale(platform::StyleScale{scale.x, scale.y, scale.z});
}

std::shared_ptr<FloatTween> OpacityTo(const std::shared_ptr<Element>& element, float toAlpha,
                                      float duration) {
  // No start value is passed: the tween gets it through the getter, so a caller that wants a fixed
  // start must set the opacity first.
  auto tween = FloatTween::To([element] { return CurrentOpacity(*element); },
                              [element](const float& v) { element->Style().SetOpacity(v); },
                              toAlpha, duration);
  // The raw address is only the key for stopping; the captured shared pointers own the element.
  tween->SetTarget(element.get());
  return tween;
}

std::shared_ptr<Vec3Tween> ScaleFromTo(const std::shared_ptr<Element>& element, glm::vec3 from,
                                       glm::vec3 to, float duration) {
  auto tween = Vec3Tween::FromTo([element](const glm::vec3& v) { SetScale(*element, v); }, from, to,
                                 duration);
  tween->SetTarget(element.get());
  return tween;
}

// Delay, completion, loops and play, the same for every preset.
void Finish(Tween& tween, const Config& config, TweenAnimation::Callback onComplete) {
  tween.SetDelay(config.delay);
  if (onComplete) {
    tween.OnComplete(std::move(onComplete));
  }
  // loopCount and loopType count only when loop is on: a loopCount of 3 with loop off is ignored.
  if (config.loop) {
    tween.SetLoops(config.loopCount, config.loopType);
  }
  // Play comes last, once delay, callback and loops are in place.
  if (config.autoPlay) {
    tween.Play();
  }
}

std::shared_ptr<Sequence> Combined(const std::shared_ptr<Element>& element,
                                   std::shared_ptr<Tween> opacity, std::shared_ptr<Tween> scale,
                                   const Config& config, TweenAnimation::Callback onComplete) {
  auto sequence = Sequence::Create();
  // Both start at time 0 and run side by side. The delay and loops then apply to the sequence as a
  // whole, which keeps fade and scale in step.
  sequence->Insert(0, std::move(opacity));
  sequence->Insert(0, std::move(scale));
  sequence->SetTarget(element.get());
  Finish(*sequence, config, std::move(onComplete));
  return sequence;
}

}  // namespace

std::shared_ptr<FloatTween> TweenAnimation::FadeAnimation(Element* element, float fromAlpha,
                                                          float toAlpha,
                                                          const std::optional<Config>& config,
                                                          Callback onComplete) {
  auto shared = Share(element);
  if (!shared) {
    return nullptr;
  }
  const Config c = config.value_or(Config{});
  // Applied at once, so the element already shows fromAlpha during a delay and the tween's getter
  // finds it as the start.
  shared->Style().SetOpacity(fromAlpha);
  auto tween = OpacityTo(shared, toAlpha, c.duration);
  tween->SetEase(c.easeType);
  Finish(*tween, c, std::move(onComplete));
  return tween;
}

std::shared_ptr<Vec3Tween> TweenAnimation::ScaleAnimation(Element* element, glm::vec3 fromScale,
                                                          glm::vec3 toScale,
                                                          const std::optional<Config>& config,
                                                          Callback onComplete) {
  auto shared = Share(element);
  if (!shared) {
    return nullptr;
  }
  const Config c = config.value_or(Config{});
  // The tween knows its start, but without this the element could keep its old scale during a
  // delay.
  SetScale(*shared, fromScale);
  auto tween = ScaleFromTo(shared, fromScale, toScale, c.duration);
  tween->SetEase(c.easeType);
  Finish(*tween, c, std::move(onComplete));
  return tween;
}

std::shared_ptr<Sequence> TweenAnimation::FadeInWithScale(Element* element,
                                                          const std::optional<Config>& config,
                                                          Callback onComplete) {
  auto shared = Share(element);
  if (!shared) {
    return nullptr;
  }
  const Config c = config.value_or(Config{});
  // Hidden and shrunk at once, before any frame shows the element at its old look.
  shared->Style().SetOpacity(0);
  SetScale(*shared, kShrunkScale);
  auto opacity = OpacityTo(shared, 1, c.duration);
  opacity->SetEase(c.easeType);
  auto scale = ScaleFromTo(shared, kShrunkScale, kFullScale, c.duration);
  // OutBack overshoots, so the element grows slightly past full size before it settles.
  scale->SetEase(platform::Ease::OutBack);
  return Combined(shared, std::move(opacity), std::move(scale), c, std::move(onComplete));
}

std::shared_ptr<Sequence> TweenAnimation::FadeOutWithScale(Element* element,
                                                           const std::optional<Config>& config,
                                                           Callback onComplete) {
  auto shared = Share(element);
  if (!shared) {
    return nullptr;
  }
  const Config c = config.value_or(Config{});
  // The fade starts from the current opacity, so an element at 0.5 goes from 0.5 to 0. The element
  // stays in its tree afterwards; a caller that wants it removed can do so in onComplete.
  auto opacity = OpacityTo(shared, 0, c.duration);
  opacity->SetEase(c.easeType);
  auto scale = ScaleFromTo(shared, kFullScale, kShrunkScale, c.duration);
  // InBack first pulls the other way, so the element swells a little before it shrinks.
  scale->SetEase(platform::Ease::InBack);
  return Combined(shared, std::move(opacity), std::move(scale), c, std::move(onComplete));
}

void TweenAnimation::StopAllAnimations(Element* element) {
  if (element != nullptr) {
    // Nothing is reset here: the element keeps the opacity and scale it had reached.
    Tween::KillByTarget(element, false);
  }
}

}  // namespace app
