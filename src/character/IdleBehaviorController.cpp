/*
 * Counts frame time outside chats and, at the end of an interval, requests Idle from the
 * BehaviourController that Start found.
 */
#include "character/IdleBehaviorController.h"

#include "character/BehaviourController.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

namespace app {

void IdleBehaviorController::Start() {
  // The search begins at the object itself and stops at the nearest holder; if there is none, the
  // pointer ends up null and no requests are sent.
  for (platform::SceneObject* node = &GetSceneObject(); node != nullptr; node = node->Parent()) {
    if ((behaviourController = node->GetComponent<BehaviourController>()) != nullptr) {
      break;
    }
  }
}

void IdleBehaviorController::Update() {
  if (!isChating) {
    HandleIdleAction();
  }
}

void IdleBehaviorController::SetChatting(bool chatting) {
  isChating = chatting;
  // Resetting on both edges gives a full interval after a chat ends.
  idleTimer.Reset();
}

void IdleBehaviorController::HandleIdleAction() {
  idleTimer.AddFrame();
  if (!idleTimer.Reached(idleInterval)) {
    return;
  }
  platform::Log::Info("----IdleBehaviorController---HandleIdleAction");
  idleTimer.Reset();
  if (!isChating && behaviourController != nullptr) {
    behaviourController->SetCharacterState(BehaviourController::CharacterState::Idle);
  }
}

}  // namespace app
