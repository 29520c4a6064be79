#pragma once

#include "platform/engine/Component.h"
#include "platform/graphics/Camera.h"

namespace app {

// Keeps its object at a fixed point of the screen: a viewport point at a distance in front of
// the camera, placed anew every frame.
class ScreenAnchor : public platform::Component {
 public:
  platform::Camera* cam = nullptr;  // the main camera when not set
  float viewportX = 0.25f;
  float viewportY = 0.55f;
  float distance = 5.0f;

 protected:
  void Update() override;
};

}  // namespace app
