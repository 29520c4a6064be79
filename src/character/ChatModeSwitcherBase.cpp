#include "character/ChatModeSwitcherBase.h"

#include "app/AppServices.h"
#include "platform/engine/FrameTimer.h"
#include "platform/engine/NextFrame.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Transform.h"
#include "platform/os/OsServices.h"

namespace app {

using platform::Transform;

void ChatModeSwitcherBase::Start() {
  const Transform& transform = Transform::Of(GetSceneObject());
  originalScale = transform.LocalScale();
  originalPosition = transform.Position();
  SetTargetPointPos();
}

void ChatModeSwitcherBase::SetTargetPointPos() {
  // Other values keep the point already stored, which lets a caller set it by hand.
  if (targetPointPos != 0 && targetPointPos != 1) {
    return;
  }
  const platform::Camera* camera = platform::Camera::Main();
  if (camera == nullptr) {
    return;  // no camera to measure the screen with: the target stays where it is
  }
  const float y = targetPointPos == 0 ? kLowerViewportY : kUpperViewportY;
  targetLeftPointPos = camera->ViewportToWorldPoint({kTextModeViewportX, y, kTargetDistance});
}

void ChatModeSwitcherBase::SwitchChatMode(bool isTextChat) {
  if (isTextChat) {
    SwitchToTextMode();
  } else {
    SwitchToVoiceMode();
  }
}

void ChatModeSwitcherBase::SwitchToTextMode() {
  if (isTextMode) {
    return;
  }
  isTextMode = true;
  MoveTo(originalScale * 0.5f, targetLeftPointPos);
}

void ChatModeSwitcherBase::SwitchToVoiceMode() {
  if (!isTextMode) {
    return;
  }
  isTextMode = false;
  MoveTo(originalScale, originalPosition);
}

void ChatModeSwitcherBase::MoveTo(glm::vec3 endScale, glm::vec3 endPos) {
  StopRoutine(moveRoutine);
  isTransitioning = false;
  const Transform& transform = Transform::Of(GetSceneObject());
  moveRoutine =
      StartRoutine(Transition(transform.LocalScale(), endScale, transform.Position(), endPos));
}

platform::Routine ChatModeSwitcherBase::Transition(glm::vec3 startScale, glm::vec3 endScale,
                                                   glm::vec3 startPos, glm::vec3 endPos) {
  Transform& transform = Transform::Of(GetSceneObject());
  isTransitioning = true;
  platform::FrameTimer elapsed;
  // The frame's time is added before the first placement, so movement begins at once. With a
  // duration of 0.2 and frames of 0.05 seconds, the object is placed at about a quarter, a half,
  // three quarters and the end.
  while (!elapsed.Reached(transitionDuration)) {
    elapsed.AddFrame();
    const float t = elapsed.Progress(transitionDuration);
    transform.SetLocalScale(startScale + (endScale - startScale) * t);
    transform.SetPosition(startPos + (endPos - startPos) * t);
    co_await platform::NextFrame{};
  }
  // Interpolation can miss the end by a rounding error, so the exact values are written last. They
  // also place the object if the loop body never runs.
  transform.SetLocalScale(endScale);
  transform.SetPosition(endPos);
  isTransitioning = false;
}

void ChatModeSwitcherBase::HandleInput() {
  if (app::AppServices::Current().Os().Keys().WasPressedThisFrame(platform::Key::Space)) {
    SwitchChatMode(!isTextMode);
  }
}

}  // namespace app
