#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FrameTimer.h"

namespace app {

class BehaviourController;

// Asks the character for Idle every `idleInterval` seconds of frame time while no chat is
// flagged.
class IdleBehaviorController : public platform::Component {
 public:
  void SetChatting(bool chatting);
  // The idle timer, once per frame while no chat is flagged.
  void HandleIdleAction();

  BehaviourController* behaviourController = nullptr;
  bool isChating = false;
  float idleInterval = 10.0f;
  platform::FrameTimer idleTimer;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace app
