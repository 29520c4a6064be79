#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// What a viewer straight in front (looking along -z, no perspective) sees of some triangles:
// for each pixel, the material of the nearest surface.
class FrontView {
 public:
  FrontView(const glm::vec2& lo, const glm::vec2& hi, float pixel);

  void Draw(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
            int material);
  // How many pixels show one of `materials`.
  int Count(const std::set<int>& materials) const;

 private:
  glm::vec2 lo;
  float pixel;
  int width;
  int height;
  std::vector<float> depth;
  std::vector<int> material;
};
