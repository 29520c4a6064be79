/*
 * Drives mouth and eye shapes by sending alternating targets to the blend-shape controller, which
 * does the smoothing. Key events and the public start and stop methods set the two action flags;
 * Update reads the keys first, so a start takes effect in the same frame, then steps the active
 * actions. Without a blend-shape controller, Update does nothing at all.
 */
#include "character/FaceActionController.h"

#include "app/AppServices.h"
#include "character/BlendShapeController.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"

namespace app {

using platform::Key;
using platform::Log;

namespace {
constexpr float kMouthCloseSpeed = 0.2f;
constexpr float kEyeOpenSpeed = 0.5f;
constexpr float kEyeOpenInterval = 1.2f;
constexpr float kEyeClosedInterval = 0.3f;
}  // namespace

void FaceActionController::Start() {
  blendShapeController = GetSceneObject().GetComponent<BlendShapeController>();
  if (blendShapeController == nullptr) {
    Log::Error("未找到BlendShapeController组件");
    return;
  }
  // Both shapes rest at weight 0, which here means eyes open and mouth closed.
  blendShapeController->SetBlendShapeExpression(blinkBlendShapeName, 0, kEyeOpenSpeed);
  blendShapeController->SetBlendShapeExpression(mouthBlendShapeName, 0, kMouthCloseSpeed);
}

void FaceActionController::StopMouthFlap() {
  mouthFlapping = false;
  if (blendShapeController != nullptr) {
    blendShapeController->SetBlendShapeExpression(mouthBlendShapeName, 0, kMouthCloseSpeed);
  }
}

void FaceActionController::StopBlink() {
  blinking = false;
  if (blendShapeController != nullptr) {
    blendShapeController->SetBlendShapeExpression(blinkBlendShapeName, 0, kEyeOpenSpeed);
  }
}

void FaceActionController::Update() {
  if (blendShapeController == nullptr) {
    return;
  }
  HandleKeys();
  if (mouthFlapping) {
    StepMouth();
  }
  if (blinking) {
    StepBlink();
  }
}

// Starting and stopping use different keys: A starts the mouth and releasing B stops it, while C
// and D do the same for blinking. Letting go of A or C changes nothing.
void FaceActionController::HandleKeys() {
  const platform::KeyState& keys = app::AppServices::Current().Os().Keys();
  if (keys.WasPressedThisFrame(Key::A)) {
    mouthFlapping = true;
  }
  if (keys.WasReleasedThisFrame(Key::B)) {
    StopMouthFlap();
  }
  if (keys.WasPressedThisFrame(Key::C)) {
    Log::Info("按下C");
    blinking = true;
  }
  if (keys.WasReleasedThisFrame(Key::D)) {
    StopBlink();
  }
}

void FaceActionController::StepMouth() {
  mouthTimer.AddFrame();
  if (!mouthTimer.Reached(mouthFlapInterval)) {
    return;
  }
  mouthTimer.Reset();
  const bool wasOpen = mouthOpen;
  mouthOpen = !mouthOpen;
  // The target follows the phase before the flip, so the first step sends 0 and the second 100.
  // The interval doubles as the easing fraction: at 60 frames per second, about 12 frames of 0.2
  // leave 0.8^12, some 7 percent, so the mouth opens to about 93 before it turns back.
  blendShapeController->SetBlendShapeExpression(mouthBlendShapeName, wasOpen ? 100.0f : 0.0f,
                                                mouthFlapInterval);
}

void FaceActionController::StepBlink() {
  blinkTimer.AddFrame();
  if (!blinkTimer.Reached(blinkInterval)) {
    return;
  }
  blinkTimer.Reset();
  // The next wait is chosen before the phase flips, so the order matters. From the initial values,
  // the step at 0.5 seconds sends 0 and waits 1.2; the one at 1.7 sends 100 and waits 0.3; the one
  // at 2.0 opens the eyes again. eyeClosing is thus true during the open phase.
  blinkInterval = eyeClosing ? kEyeClosedInterval : kEyeOpenInterval;
  eyeClosing = !eyeClosing;
  Log::Info("开始眨眼睛: {0}", blinkBlendShapeName);
  blendShapeController->SetBlendShapeExpression(blinkBlendShapeName, eyeClosing ? 0.0f : 100.0f,
                                                blinkSpeed);
}

}  // namespace app
