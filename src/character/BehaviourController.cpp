/*
 * Drives the character's state from the keyboard: A, B, C and D select PreIdle, Listening,
 * Thinking and Speaking. The state component is looked up once in Start on the same scene object;
 * without it a request is logged and dropped.
 */
#include "character/BehaviourController.h"

#include "app/AppServices.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"

namespace app {

using platform::Key;
using platform::Log;

void BehaviourController::Start() {
  character = GetSceneObject().GetComponent<CharacterStateController>();
}

void BehaviourController::SetCharacterState(CharacterState state) {
  Log::Info("设置角色状态：{0}", CharacterStateController::ToName(state));
  if (character == nullptr) {
    Log::Info("状态机组件为空");
    return;
  }
  Log::Info("状态机组件不为空");
  character->SwitchState(state);
}

void BehaviourController::HandleInput() {
  const platform::KeyState& keys = app::AppServices::Current().Os().Keys();
  // The checks are independent, so keys pressed in the same frame are applied in this order and D
  // comes last.
  if (keys.WasPressedThisFrame(Key::A)) {
    SetCharacterState(CharacterState::PreIdle);
  }
  if (keys.WasPressedThisFrame(Key::B)) {
    SetCharacterState(CharacterState::Listening);
  }
  if (keys.WasPressedThisFrame(Key::C)) {
    SetCharacterState(CharacterState::Thinking);
  }
  if (keys.WasPressedThisFrame(Key::D)) {
    SetCharacterState(CharacterState::Speaking);
  }
}

}  // namespace app
