#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"

namespace app {

// Moves its object between the voice layout (its size and place in the scene) and the text
// layout (half size, a quarter of the screen width from the left) by a linear transition. A
// request for the other mode while a transition runs turns it back from where the object is, so
// the object always ends in the layout of the last request.
class ChatModeSwitcherBase : public platform::Component {
 public:
  static constexpr float kTextModeViewportX = 0.25f;
  static constexpr float kLowerViewportY = 0.45f;
  static constexpr float kUpperViewportY = 0.55f;
  static constexpr float kTargetDistance = 5.0f;

  void SwitchChatMode(bool isTextChat);
  void SwitchToTextMode();
  void SwitchToVoiceMode();
  // The text-mode target point, from the main camera as it is now.
  void SetTargetPointPos();
  platform::Routine Transition(glm::vec3 startScale, glm::vec3 endScale, glm::vec3 startPos,
                               glm::vec3 endPos);
  // Developer aid: the space key toggles between the modes.
  void HandleInput();

  float transitionDuration = 0.2f;
  int32_t targetPointPos = 0;  // 0 lower, 1 upper
  glm::vec3 targetLeftPointPos{0.0f};
  glm::vec3 originalScale{1.0f};
  glm::vec3 originalPosition{0.0f};
  bool isTextMode = false;
  bool isTransitioning = false;

 protected:
  void Start() override;

 private:
  // A new transition from where the object is now; the one that runs, if any, ends here.
  void MoveTo(glm::vec3 endScale, glm::vec3 endPos);

  platform::RoutineHandle moveRoutine;
};

}  // namespace app
