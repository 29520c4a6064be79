#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace platform {

// A soft round light of scenery, drawn where the main camera sees its object, `radius` world
// units wide at the object's scale.
class Glow : public Component {
 public:
  glm::vec4 color{1.0f, 0.85f, 0.35f, 1.0f};
  float radius = 1.0f;
};

}  // namespace platform
