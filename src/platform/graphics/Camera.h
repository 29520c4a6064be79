#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace platform {

// A perspective camera looking along its object's forward axis (+z), with +y up and +x to the
// right. Its position and orientation are those of its object's transform.
class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // The scene's main camera: the first living camera marked main that is active and enabled.
  static Camera* Main();

  bool IsMain() const { return isMain; }
  void SetMain(bool value) { isMain = value; }

  // Vertical field of view in degrees, and width over height of the view.
  float FieldOfView() const { return fieldOfView; }
  void SetFieldOfView(float degrees) { fieldOfView = degrees; }
  float Aspect() const { return aspect; }
  void SetAspect(float value) { aspect = value; }

  // Colour the view is cleared with, RGBA from 0 to 1.
  const glm::vec4& BackgroundColor() const { return backgroundColor; }
  void SetBackgroundColor(const glm::vec4& value) { backgroundColor = value; }

  glm::vec3 Position() const;
  // The world point at viewport (x, y), 0..1 from the bottom-left corner, lying z world units in
  // front of the camera.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

 private:
  bool isMain = false;
  float fieldOfView = 60.0f;
  float aspect = 9.0f / 16.0f;  // a phone held upright
  glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace platform
