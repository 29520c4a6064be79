#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Camera.h"

namespace app {

// Switches the scene between the onboarding look (its scenery and background) and the normal
// look (the character and its background).
class ChangeOnboarding : public platform::Component {
 public:
  void changeOnboarding(bool isShowOnboarding);

  platform::SceneObject* onboardingObj = nullptr;
  platform::SceneObject* mirraAi = nullptr;
  platform::Camera* targetCamera = nullptr;
  glm::u8vec4 normalColor{240, 248, 232, 255};
  glm::u8vec4 boardColor{240, 248, 232, 255};
};

}  // namespace app
