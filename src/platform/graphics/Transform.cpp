/*
 * Derives world placement on demand by walking up the scene objects. Nothing is cached, so a
 * change to a parent shows in the next call. Ancestors without a transform are skipped, and the
 * nearest one that has a transform continues the recursion towards the root.
 */
#include "platform/graphics/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/SceneObject.h"

namespace platform {

Transform& Transform::Of(SceneObject& object) {
  if (Transform* own = object.GetComponent<Transform>()) {
    return *own;
  }
  return object.AddComponent<Transform>();
}

// The rightmost factor turns first, so reordering the factors changes the result once more than
// one angle is set.
glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::quat Transform::LocalRotation() const {
  return EulerToQuat(localEulerAngles);
}

Transform* Transform::Parent() const {
  for (SceneObject* node = GetSceneObject().Parent(); node != nullptr; node = node->Parent()) {
    if (Transform* found = node->GetComponent<Transform>()) {
      return found;
    }
  }
  return nullptr;
}

// Scales, then rotates, then translates: with position (5, 0, 0), scale 2 and no rotation, the
// local point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
  const glm::mat4 translated = glm::translate(glm::mat4(1.0f), localPosition);
  return glm::scale(translated * glm::mat4_cast(LocalRotation()), localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  const Transform* parent = Parent();
  return parent != nullptr ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
  const Transform* parent = Parent();
  if (parent == nullptr) {
    return localPosition;
  }
  return glm::vec3(parent->LocalToWorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* parent = Parent();
  if (parent == nullptr) {
    localPosition = world;
    return;
  }
  // Undoes the parent chain, which needs an invertible matrix: no scale component above may be 0.
  localPosition = glm::vec3(glm::inverse(parent->LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent != nullptr ? parent->Rotation() * LocalRotation() : LocalRotation();
}

}  // namespace platform
