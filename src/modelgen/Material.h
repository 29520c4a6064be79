#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace modelgen {

// A flat, non-metallic surface: a colour (linear RGBA) and how rough it is.
struct Material {
  std::string name;
  glm::vec4 baseColor{1.0f};
  float roughness = 0.5f;

  // From an sRGB hex colour such as 0x7BA3EE.
  static Material FromSrgb(std::string name, unsigned rgb, float roughness);
};

}  // namespace modelgen
