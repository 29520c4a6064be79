#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace platform {
class Canvas;
class CanvasGroup;
class Image;
}  // namespace platform

namespace app {

// Every scene change: a white full-screen overlay fades in, the scene loads behind it, and the
// overlay fades out again. One manager for the whole run, on its own surviving object.
class SceneTransitionManager : public platform::Component {
 public:
  // The registered manager; on first use one is created on a new object.
  static SceneTransitionManager* Instance();
  static SceneTransitionManager* _instance;

  // Returns at once; ignored while a transition runs.
  void LoadSceneWithFade(const std::string& sceneName, float fadeOutDuration = 0.5f,
                         float fadeInDuration = 0.5f);

  bool isTransitioning = false;
  platform::Canvas* canvas = nullptr;
  platform::CanvasGroup* canvasGroup = nullptr;
  platform::Image* overlayImage = nullptr;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Routine FadeAndSwitch(std::string sceneName, float fadeOutDuration,
                                  float fadeInDuration);
  void EnsureOverlay();
};

}  // namespace app
