#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace modelgen {

// Places points drawn in the front view onto a surface: the first point of the surface seen
// along -z through (x, y), and the surface's normal there.
class SurfaceProjector {
 public:
  using Field = std::function<float(const glm::vec3&)>;

  // `lipschitz` bounds how much faster than the distance the field may change, so the march
  // never steps through the surface.
  explicit SurfaceProjector(Field field, float lipschitz = 1.0f);

  struct Hit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
  };
  Hit Project(const glm::vec2& xy) const;
  // The projected point lifted `height` along the normal.
  glm::vec3 Place(const glm::vec2& xy, float height) const;

 private:
  Field field;
  float stepScale;
};

}  // namespace modelgen
