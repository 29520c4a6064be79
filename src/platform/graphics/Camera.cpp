/*
 * Keeps every camera in a shared live list, which Main searches, and places points in the world
 * from the object's transform, looked up on each call.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/LiveList.h"
#include "platform/graphics/Transform.h"

namespace platform {

// Living cameras in creation order, so the main one is found without walking the scene.
Camera::Camera() {
  LiveList<Camera>::Add(this);
}

Camera::~Camera() {
  LiveList<Camera>::Remove(this);
}

Camera* Camera::Main() {
  for (Camera* camera : LiveList<Camera>::Items()) {
    if (camera->isMain && camera->IsActiveAndEnabled()) {
      return camera;
    }
  }
  return nullptr;
}

glm::vec3 Camera::Position() const {
  return Transform::Of(GetSceneObject()).Position();
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  // At z = 10 a 60 degree field gives 10 * tan(30°), about 5.77, and an aspect of 9/16 makes the
  // half width about 3.25.
  const float halfHeight = viewport.z * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * aspect;
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * halfWidth,
                        (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z);
  const Transform& transform = Transform::Of(GetSceneObject());
  // Only rotation and position are applied, so the object's scale doesn't stretch the distance z.
  return transform.Position() + transform.Rotation() * local;
}

}  // namespace platform
