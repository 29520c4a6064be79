#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace platform {

// Where a scene object is: position, Euler angles (degrees) and scale relative to the nearest
// ancestor that has a transform, and the world values that follow from the chain of parents.
class Transform : public Component {
 public:
  // The object's transform, added on first use: every object that is placed has one.
  static Transform& Of(SceneObject& object);

  const glm::vec3& LocalPosition() const { return localPosition; }
  void SetLocalPosition(const glm::vec3& value) { localPosition = value; }
  const glm::vec3& LocalScale() const { return localScale; }
  void SetLocalScale(const glm::vec3& value) { localScale = value; }
  const glm::vec3& LocalEulerAngles() const { return localEulerAngles; }
  void SetLocalEulerAngles(const glm::vec3& degrees) { localEulerAngles = degrees; }
  glm::quat LocalRotation() const;

  glm::vec3 Position() const;
  // Moves the object so that its world position is `world`, whatever its parents do.
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;

  Transform* Parent() const;
  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorldMatrix() const;

  // Rotation of Euler angles in degrees, applied about z, then x, then y.
  static glm::quat EulerToQuat(const glm::vec3& degrees);

 private:
  glm::vec3 localPosition{0.0f};
  glm::vec3 localScale{1.0f};
  glm::vec3 localEulerAngles{0.0f};
};

}  // namespace platform
