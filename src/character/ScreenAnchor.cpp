/*
 * Repositions its object from the camera's viewport; with no main camera, the object stays put and
 * the lookup repeats next frame.
 */
#include "character/ScreenAnchor.h"

#include "platform/engine/SceneObject.h"
#include "platform/graphics/Transform.h"

namespace app {

void ScreenAnchor::Update() {
  if (cam == nullptr) {
    cam = platform::Camera::Main();
    if (cam == nullptr) {
      return;
    }
  }
  platform::Transform::Of(GetSceneObject())
      .SetPosition(cam->ViewportToWorldPoint({viewportX, viewportY, distance}));
}

}  // namespace app
