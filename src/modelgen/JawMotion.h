#pragma once

#include <glm/vec3.hpp>

#include "modelgen/SdfField.h"

namespace modelgen {

// How the face moves when the mouth opens: the skin below the mouth line (lower lip and chin)
// drops and slides back a little, fading out towards the cheeks and the neck; the upper lip
// stays. The motion stretches the skin and never folds it.
class JawMotion {
 public:
  // The offset of the neutral skin point `p`.
  static glm::vec3 Offset(const glm::vec3& p);
  // The neutral point that the motion takes to `q`.
  static glm::vec3 Source(const glm::vec3& q);
  // The skin with the mouth open, as a field (not a distance: it may change faster).
  static float OpenSkin(const SdfField& skin, const glm::vec3& q);
};

}  // namespace modelgen
