#include "character/CharacterAssembly.h"

#include "character/BehaviourController.h"
#include "character/BlendShapeController.h"
#include "character/ChangeOnboarding.h"
#include "character/CharacterControllerAsset.h"
#include "character/CharacterModelAsset.h"
#include "character/CharacterStateController.h"
#include "character/ChatModeOnboardSwitcher.h"
#include "character/ChatModeSwitcher.h"
#include "character/FaceActionController.h"
#include "character/IdleBehaviorController.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Transform.h"

namespace app {

using platform::Transform;

std::shared_ptr<const platform::AnimatorController> CharacterAssembly::Controller() {
  // A function-local static is parsed on the first call and shared by later ones, so building
  // again does not parse the text again.
  static const auto controller = platform::AnimatorController::Parse(
      CharacterControllerAsset::Text(), CharacterControllerAsset::kName);
  return controller;
}

CharacterAssembly::Objects CharacterAssembly::Build(platform::Scene& scene) {
  Objects o;

  o.camera = &scene.CreateObject("Main Camera");
  Transform::Of(*o.camera).SetLocalPosition({0.0f, 1.0f, -6.0f});
  o.mainCamera = &o.camera->AddComponent<platform::Camera>();
  o.mainCamera->SetMain(true);

  // The animator comes first so that it steps before the controllers that read it.
  o.character = &scene.CreateObject(kCharacterName);
  Transform::Of(*o.character);
  o.animator = &o.character->AddComponent<platform::Animator>();
  o.animator->SetController(Controller());
  o.mesh = &o.character->AddComponent<platform::SkinnedMesh>(
      std::vector<std::string>{kMouthShape, kEyeShape});
  // The 3D model and its clips; without it the flat figure stands in.
  if (auto model = CharacterModelAsset::Load()) {
    o.mesh->SetModel(model);
    o.animator->SetClips(std::move(model));
  }
  o.stateController = &o.character->AddComponent<CharacterStateController>();
  o.behaviourController = &o.character->AddComponent<BehaviourController>();
  o.chatModeSwitcher = &o.character->AddComponent<ChatModeSwitcher>();
  o.blendShapes = &o.character->AddComponent<BlendShapeController>();
  o.blendShapes->blendShapeMaps = {{"s_blink", kEyeShape}, {"s_mouth", kMouthShape}};
  o.faceActions = &o.character->AddComponent<FaceActionController>();
  platform::SceneObject& idle = scene.CreateObject("IdleBehavior", o.character);
  o.idleBehaviour = &idle.AddComponent<IdleBehaviorController>();

  o.onboarding = &scene.CreateObject("Onboarding");
  Transform::Of(*o.onboarding);
  o.shine = &scene.CreateObject(kShineName, o.onboarding);
  Transform::Of(*o.shine);
  platform::SceneObject& figure = scene.CreateObject("Shine_figure", o.shine);
  Transform::Of(figure);
  figure.AddComponent<platform::Glow>();
  o.onboardSwitcher = &figure.AddComponent<ChatModeOnboardSwitcher>();

  o.menu = &scene.CreateObject(kMenuName);
  o.changeOnboarding = &o.menu->AddComponent<ChangeOnboarding>();
  o.changeOnboarding->onboardingObj = o.onboarding;
  o.changeOnboarding->mirraAi = o.character;
  o.changeOnboarding->targetCamera = o.mainCamera;
  o.changeOnboarding->boardColor = {255, 244, 230, 255};
  o.changeOnboarding->changeOnboarding(false);

  return o;
}

}  // namespace app
