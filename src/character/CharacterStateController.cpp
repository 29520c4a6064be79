/*
 * Turns state requests into animator moves while keeping currentState as the record of what was
 * last requested. SwitchState picks the route: SetState writes the animator parameter, and
 * SmoothPlay cross-fades by state name without touching it. After a cross-fade the parameter and
 * currentState therefore differ until the next SetState. Update separately watches the parameter
 * and ends the pre-idle period.
 */
#include "character/CharacterStateController.h"

#include <initializer_list>

#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

namespace app {

using platform::Log;
using CharacterState = CharacterStateController::CharacterState;

CharacterStateController::CharacterStateController() {
  // The animator's states carry the names the log lines use.
  for (CharacterState state :
       {CharacterState::PreIdle, CharacterState::Idle, CharacterState::Listening,
        CharacterState::Thinking, CharacterState::Speaking}) {
    stateName.emplace(state, ToName(state));
  }
}

std::string CharacterStateController::ToName(CharacterState state) {
  switch (state) {
    case CharacterState::PreIdle:
      return "PreIdle";
    case CharacterState::Idle:
      return "Idle";
    case CharacterState::Listening:
      return "Listening";
    case CharacterState::Thinking:
      return "Thinking";
    case CharacterState::Speaking:
      return "Speaking";
  }
  return std::to_string(static_cast<int32_t>(state));
}

bool CharacterStateController::IsStartState(CharacterState state) {
  return state == CharacterState::PreIdle || state == CharacterState::Idle;
}

bool CharacterStateController::IsFinalState(CharacterState state) {
  return state == CharacterState::Listening || state == CharacterState::Thinking ||
         state == CharacterState::Speaking;
}

void CharacterStateController::Awake() {
  animator = GetSceneObject().GetComponent<platform::Animator>();
}

void CharacterStateController::Update() {
  SwitchIdleState();
}

void CharacterStateController::SwitchState(CharacterState targetState) {
  Log::Info(" CharacterStateController 切换状态为：{0}", ToName(targetState));
  // The initial state is PreIdle, so asking for PreIdle first thing is skipped here as well.
  if (targetState == currentState) {
    Log::Info("状态 {0} 已经是当前状态，跳过切换", ToName(targetState));
    return;
  }
  // Start states are reached through the parameter from any other state, conversation states
  // included.
  if (IsStartState(targetState)) {
    Log::Info("切换到起始状态: {0}", ToName(targetState));
    SetState(targetState);
    return;
  }
  // Only a number outside the enumeration, cast to the type, gets this far and fails the test; it
  // is ignored.
  if (!IsFinalState(targetState)) {
    return;
  }
  if (IsStartState(currentState)) {
    Log::Info("从 {0} 切换到最终状态: {1}", ToName(currentState), ToName(targetState));
    SetState(targetState);
    return;
  }
  // The controller has no transitions between conversation states, so the parameter keeps
  // its earlier value and the animator is moved by name.
  Log::Warning("当前状态 {0} 直接切换到 {1}，需要平滑切换", ToName(currentState),
               ToName(targetState));
  // For example, Idle to Listening sets the parameter to 2; Thinking then cross-fades with the
  // parameter still 2, and a later Idle sets it to 1.
  SmoothPlay(targetState, kFinalStateCrossFade);
  currentState = targetState;
}

void CharacterStateController::SetState(CharacterState newState) {
  currentState = newState;
  Log::Info("切换状态为：{0}", ToName(newState));
  if (animator != nullptr) {
    // The enumeration's numbers are what the animator's conditions see, so renumbering the states
    // means changing the controller too.
    animator->SetInteger(stateParameter, static_cast<int>(newState));
  }
}

void CharacterStateController::SmoothPlay(CharacterState state, float transitionDuration) {
  if (animator == nullptr) {
    Log::Error("Animator 未绑定！");
    return;
  }
  const auto entry = stateName.find(state);
  if (entry == stateName.end()) {
    Log::Error("未找到状态 {0} 对应的状态", ToName(state));
    return;
  }
  animator->CrossFade(entry->second, transitionDuration);
}

void CharacterStateController::SwitchIdleState() {
  // The parameter is tested rather than currentState, so 0 here stands for PreIdle as the animator
  // knows it.
  if (animator == nullptr || animator->GetInteger(stateParameter) != 0) {
    return;
  }
  preIdleTime.AddFrame();
  // Time also counts while another animation is still showing, but the switch waits until PreIdle
  // is the one playing. Three seconds gathered before an interruption leave two to go afterwards.
  if (animator->GetCurrentStateInfo(0).IsName("PreIdle") && preIdleTime.Reached(kPreIdleDuration)) {
    Log::Info("PreIdle 动画播放完成");
    preIdleTime.Reset();
    // Setting the parameter to 1 also stops this check on later frames.
    SetState(CharacterState::Idle);
  }
}

}  // namespace app
