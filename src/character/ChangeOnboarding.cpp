/*
 * Shows either the onboarding object or the character and recolours the camera background to
 * match; without an onboarding object nothing changes.
 */
#include "character/ChangeOnboarding.h"

namespace app {

void ChangeOnboarding::changeOnboarding(bool isShowOnboarding) {
  if (onboardingObj == nullptr) {
    return;
  }
  onboardingObj->SetActive(isShowOnboarding);
  if (mirraAi != nullptr) {
    mirraAi->SetActive(!isShowOnboarding);
  }
  if (targetCamera != nullptr) {
    const glm::u8vec4& color = isShowOnboarding ? boardColor : normalColor;
    // Bytes become fractions of 1: 240 gives about 0.94.
    targetCamera->SetBackgroundColor(glm::vec4(color) / 255.0f);
  }
}

}  // namespace app
