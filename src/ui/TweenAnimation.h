#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ValueTween.h"

namespace platform {
class Element;
}

namespace app {

// Ready-made tweens of an element's inline opacity and scale. Each returns what it built so a
// caller can place it inside a longer sequence; every tween is registered under its element, so
// StopAllAnimations(element) reaches it.
class TweenAnimation {
 public:
  struct AnimationConfig {
    float duration = 1;
    float delay = 0;
    // For the combined presets this eases the opacity only; their scale always eases back.
    platform::Ease easeType = platform::Ease::OutCubic;
    // Off when the caller nests the result in a sequence of its own.
    bool autoPlay = true;
    bool loop = false;
    int loopCount = -1;  // -1: without end
    platform::LoopType loopType = platform::LoopType::Restart;
  };
  using Callback = std::function<void()>;

  // Each returns null, and changes nothing, when the element is missing.
  static std::shared_ptr<platform::FloatTween> FadeAnimation(
      platform::Element* element, float fromAlpha, float toAlpha,
      const std::optional<AnimationConfig>& config = std::nullopt, Callback onComplete = {});
  static std::shared_ptr<platform::Vec3Tween> ScaleAnimation(
      platform::Element* element, glm::vec3 fromScale, glm::vec3 toScale,
      const std::optional<AnimationConfig>& config = std::nullopt, Callback onComplete = {});
  static std::shared_ptr<platform::Sequence> FadeInWithScale(
      platform::Element* element, const std::optional<AnimationConfig>& config = std::nullopt,
      Callback onComplete = {});
  static std::shared_ptr<platform::Sequence> FadeOutWithScale(
      platform::Element* element, const std::optional<AnimationConfig>& config = std::nullopt,
      Callback onComplete = {});

  // Kills, without completing them, the tweens registered under the element.
  static void StopAllAnimations(platform::Element* element);
};

}  // namespace app
