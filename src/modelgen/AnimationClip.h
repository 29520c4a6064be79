#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "modelgen/Joint.h"

namespace modelgen {

// A looping clip sampled at fixed times from 0 to its length; every joint has a rotation at
// every time (its rotation relative to its parent), and Hips an offset. The last sample
// repeats the first.
struct AnimationClip {
  std::string name;
  float length = 0.0f;
  std::vector<float> times;
  std::array<std::vector<glm::quat>, kJointCount> rotations;
  // How far Hips moves from its bind position.
  std::vector<glm::vec3> hipsOffsets;
};

}  // namespace modelgen
