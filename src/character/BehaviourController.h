#pragma once

#include "character/CharacterStateController.h"
#include "platform/engine/Component.h"

namespace app {

// The one door through which the rest of the app asks the character for a state.
class BehaviourController : public platform::Component {
 public:
  using CharacterState = CharacterStateController::CharacterState;

  void SetCharacterState(CharacterState state);
  // End-of-chat hook; the character needs nothing here yet.
  void ChatEnd() {}
  // Developer aid: keys A, B, C and D ask for PreIdle, Listening, Thinking and Speaking.
  void HandleInput();

  CharacterStateController* character = nullptr;

 protected:
  void Start() override;
};

}  // namespace app
