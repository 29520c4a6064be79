/*
 * Reports the state of the character on the conversation screen as one JSON object, for the driver
 * to read. Describe finds the screen's component in the loaded scenes, takes its character object
 * and reads that object's components; the helpers above it turn vectors, blend shapes and clips
 * into JSON. Without a screen or a character it throws, whereas a missing component only leaves
 * its own values null or false.
 */
#include "shell/DriverCharacter.h"

#include "character/CharacterAssembly.h"
#include "character/CharacterStateController.h"
#include "character/ChatModeSwitcherBase.h"
#include "conversation/Home.h"
#include "platform/engine/FrameLoop.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/Transform.h"
#include "shell/AppRuntime.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"
#include "shell/ScreenOutput.h"

namespace shell {

namespace {

DriverCharacter::Json Vector(const glm::vec3& v) {
  return DriverCharacter::Json::array({v.x, v.y, v.z});
}

DriverCharacter::Json Weight(const platform::SkinnedMesh* mesh, const char* shape) {
  // A missing mesh and an unknown shape both end as index -1 or another negative one, and so as
  // null. A reported 0 is therefore a real weight.
  const int index = mesh != nullptr ? mesh->GetBlendShapeIndex(shape) : -1;
  return index >= 0 ? DriverCharacter::Json(mesh->GetBlendShapeWeight(index))
                    : DriverCharacter::Json(nullptr);
}

// What the animator's first layer plays from the model's clips; null without clips.
DriverCharacter::Json Clip(const platform::Animator* animator) {
  if (animator == nullptr || animator->Clips() == nullptr) {
    return nullptr;
  }
  const platform::Animator::ClipPlay play = animator->CurrentClipPlay();
  DriverCharacter::Json clip{{"name", play.clip}, {"time", play.normalizedTime}};
  // The next clip's fields exist only during a transition, so a reader must test for them: outside
  // one, the object has just "name" and "time".
  if (play.inTransition) {
    clip["next"] = play.nextClip;
    clip["next_time"] = play.nextNormalizedTime;
    clip["weight"] = play.weight;
  }
  return clip;
}

}  // namespace

DriverCharacter::Json DriverCharacter::Describe(AppRuntime& runtime, const DriverFields& fields) {
  // The empty list names no field as allowed, and this check comes before the scene is searched.
  fields.Allow({});
  const auto* home = runtime.Loop().Scenes().FindComponent<app::Home>();
  if (home == nullptr) {
    throw DriverError("no conversation screen is open");
  }
  platform::SceneObject* object = home->CharacterInUse();
  if (object == nullptr) {
    throw DriverError("the conversation screen shows no character");
  }
  // Any of these lookups may give null, so each use below tests its pointer first. The keys are
  // written either way, which gives the answer the same top-level keys for every character.
  const auto* states = object->GetComponent<app::CharacterStateController>();
  const auto* animator = object->GetComponent<platform::Animator>();
  const auto* mesh = object->GetComponent<platform::SkinnedMesh>();
  const auto* layout = object->GetComponent<app::ChatModeSwitcherBase>();
  const platform::Transform* transform = object->GetComponent<platform::Transform>();
  Json answer{{"object", object->Name()}};
  answer["state"] = states != nullptr
                        ? Json(app::CharacterStateController::ToName(states->currentState))
                        : Json();
  answer["param"] = animator != nullptr ? Json(animator->GetInteger("State")) : Json();
  answer["animator_state"] = animator != nullptr ? Json(animator->GetCurrentStateName(0)) : Json();
  answer["clip"] = Clip(animator);
  answer["scale"] = transform != nullptr ? Vector(transform->LocalScale()) : Json();
  answer["position"] = transform != nullptr ? Vector(transform->LocalPosition()) : Json();
  answer["blink"] = Weight(mesh, app::CharacterAssembly::kEyeShape);
  answer["mouth"] = Weight(mesh, app::CharacterAssembly::kMouthShape);
  // Unlike the values above, this one is false rather than null when the layout component is
  // absent, so false alone does not show that the component exists.
  answer["text_layout"] = layout != nullptr && layout->isTextMode;
  // The 3D model draws where the GPU composes the frame; elsewhere the flat figure stands in.
  answer["rendered"] = mesh != nullptr && mesh->Model() != nullptr && mesh->IsActiveAndEnabled() &&
                       runtime.Screen().Compositor() != nullptr;
  return answer;
}

}  // namespace shell
