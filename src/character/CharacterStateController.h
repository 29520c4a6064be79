#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/FrameTimer.h"
#include "platform/graphics/Animator.h"

namespace app {

// Owns the character's animator and moves it to requested states: through the animator's own
// transitions (by its "State" parameter) where the controller has them, by a direct cross-fade
// between two conversation states, where it has none. Ends the pre-idle animation by itself.
class CharacterStateController : public platform::Component {
 public:
  enum class CharacterState : int32_t {
    PreIdle = 0,
    Idle = 1,
    Listening = 2,
    Thinking = 3,
    Speaking = 4,
  };

  static constexpr float kPreIdleDuration = 5.0f;
  static constexpr float kFinalStateCrossFade = 0.2f;

  CharacterStateController();

  void SwitchState(CharacterState targetState);
  void SetState(CharacterState newState);
  void SmoothPlay(CharacterState state, float transitionDuration);
  CharacterState GetCurrentState() const { return currentState; }
  static bool IsStartState(CharacterState state);
  static bool IsFinalState(CharacterState state);
  // The pre-idle completion check, once per frame.
  void SwitchIdleState();

  // A state as log lines show it: its name, or its number outside the enumeration.
  static std::string ToName(CharacterState state);

  std::map<CharacterState, std::string> stateName;
  std::string stateParameter = "State";
  platform::Animator* animator = nullptr;
  CharacterState currentState = CharacterState::PreIdle;
  // Gathered while "State" is 0; reset only when the pre-idle period ends.
  platform::FrameTimer preIdleTime;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace app
