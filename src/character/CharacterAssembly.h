#pragma once

#include <memory>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/AnimatorController.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"

namespace app {

class BehaviourController;
class BlendShapeController;
class ChangeOnboarding;
class CharacterStateController;
class ChatModeOnboardSwitcher;
class ChatModeSwitcher;
class FaceActionController;
class IdleBehaviorController;

// The character's part of the Main scene: the main camera, the character "mirra_ai_pro" with
// its animation, face and layout components, the onboarding scenery with "Shine_ellow", and
// "Menu", which switches between the two looks. The scene starts in the normal look.
class CharacterAssembly {
 public:
  struct Objects {
    platform::SceneObject* camera = nullptr;
    platform::Camera* mainCamera = nullptr;
    platform::SceneObject* character = nullptr;  // "mirra_ai_pro"
    platform::Animator* animator = nullptr;
    platform::SkinnedMesh* mesh = nullptr;
    CharacterStateController* stateController = nullptr;
    BehaviourController* behaviourController = nullptr;
    IdleBehaviorController* idleBehaviour = nullptr;  // on a child of the character
    ChatModeSwitcher* chatModeSwitcher = nullptr;
    BlendShapeController* blendShapes = nullptr;
    FaceActionController* faceActions = nullptr;
    platform::SceneObject* onboarding = nullptr;  // the onboarding scenery
    platform::SceneObject* shine = nullptr;       // "Shine_ellow", inside the scenery
    ChatModeOnboardSwitcher* onboardSwitcher = nullptr;
    platform::SceneObject* menu = nullptr;  // "Menu"
    ChangeOnboarding* changeOnboarding = nullptr;
  };

  static constexpr const char* kCharacterName = "mirra_ai_pro";
  static constexpr const char* kShineName = "Shine_ellow";
  static constexpr const char* kMenuName = "Menu";
  static constexpr const char* kMouthShape = "blendShape1.Mouth_Open";
  static constexpr const char* kEyeShape = "blendShape2.Close_Eye";

  static Objects Build(platform::Scene& scene);
  // The built-in animator controller, read once.
  static std::shared_ptr<const platform::AnimatorController> Controller();
};

}  // namespace app
