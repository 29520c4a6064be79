/*
 * Changes scenes behind a white overlay that lives on this component's own persistent object, so
 * it survives the unloading of the scene it covers. Instance creates the object on first use,
 * Awake registers it and builds the overlay, and LoadSceneWithFade starts one routine that fades
 * out, loads and fades in. The isTransitioning flag spans that routine and turns away further
 * requests until it ends.
 */
#include "app/SceneTransitionManager.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/NextFrame.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGroup.h"
#include "platform/graphics/Image.h"
#include "platform/log/Log.h"
#include "platform/tween/ValueTween.h"
#include "platform/tween/WaitForCompletion.h"

namespace app {

SceneTransitionManager* SceneTransitionManager::_instance = nullptr;

SceneTransitionManager* SceneTransitionManager::Instance() {
  if (_instance == nullptr) {
    // The new component registers itself in Awake, which is what fills the pointer returned below.
    platform::SceneObject& object =
        platform::FrameLoop::Current().Scenes().CreateObject("SceneTransitionManager");
    object.AddComponent<SceneTransitionManager>();
  }
  return _instance;
}

void SceneTransitionManager::Awake() {
  // A second manager removes its own object and stops here, before it builds an overlay. The check
  // in OnDestroy then keeps its end from clearing the registered one.
  if (_instance != nullptr && _instance != this) {
    GetSceneObject().Manager().Destroy(GetSceneObject());
    return;
  }
  _instance = this;
  GetSceneObject().Manager().MarkPersistent(GetSceneObject());
  EnsureOverlay();
}

void SceneTransitionManager::OnDestroy() {
  if (_instance == this) {
    _instance = nullptr;
  }
}

void SceneTransitionManager::LoadSceneWithFade(const std::string& sceneName, float fadeOutDuration,
                                               float fadeInDuration) {
  if (isTransitioning) {
    return;
  }
  StopAllRoutines();
  StartRoutine(FadeAndSwitch(sceneName, fadeOutDuration, fadeInDuration));
}

platform::Routine SceneTransitionManager::FadeAndSwitch(std::string sceneName,
                                                        float fadeOutDuration,
                                                        float fadeInDuration) {
  isTransitioning = true;
  EnsureOverlay();
  // Touches are blocked for the whole of every transition, not only the first.
  canvasGroup->SetBlocksRaycasts(true);
  // A tween left on this group would go on writing the alpha against the new fade.
  platform::Tween::KillByTarget(canvasGroup, false);

  platform::CanvasGroup* group = canvasGroup;
  // Starts from whatever alpha the group has at that moment. The group is also set as the tween's
  // target, which is how the KillByTarget call above finds it.
  auto alphaTo = [group](float end, float duration) {
    auto tween =
        platform::FloatTween::To([group] { return group->Alpha(); },
                                 [group](const float& a) { group->SetAlpha(a); }, end, duration);
    tween->SetEase(platform::Ease::Linear);
    tween->SetTarget(group);
    tween->Play();
    return tween;
  };

  co_await platform::WaitForCompletion{alphaTo(1, fadeOutDuration)};

  auto load = GetSceneObject().Manager().LoadSceneAsync(sceneName);
  if (load) {
    while (!load->IsDone()) {
      co_await platform::NextFrame{};
    }
    // One more frame passes after the load is done, with the overlay still opaque, before the
    // fade-in begins.
    co_await platform::NextFrame{};
  } else {
    // An unknown scene: back to the screen the user was on, never stuck behind white.
    platform::Log::Error("场景切换失败，场景不存在: {0}", sceneName);
  }

  co_await platform::WaitForCompletion{alphaTo(0, fadeInDuration)};
  // Cleared only after the fade-in, on the unknown-scene path too. With fades of 0.25 s each,
  // requests are ignored for about half a second plus the loading time.
  isTransitioning = false;
  canvasGroup->SetBlocksRaycasts(false);
}

void SceneTransitionManager::EnsureOverlay() {
  // Built once; later calls return here, so both Awake and each transition can ask for it.
  if (canvas != nullptr) {
    return;
  }
  platform::SceneObject& self = GetSceneObject();
  canvas = &self.AddComponent<platform::Canvas>();
  canvas->SetSortingOrder(32767);
  canvas->SetGraphicRaycaster(true);

  platform::SceneObject& fade = self.Manager().CreateObject("FadeOverlay", &self);
  overlayImage = &fade.AddComponent<platform::Image>();
  overlayImage->StretchToFill();
  overlayImage->SetColor({1, 1, 1, 1});

  canvasGroup = &fade.AddComponent<platform::CanvasGroup>();
  canvasGroup->SetAlpha(0);
  canvasGroup->SetBlocksRaycasts(true);
}

}  // namespace app
