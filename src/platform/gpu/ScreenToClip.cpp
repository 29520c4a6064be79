/*
 * Joins a box's placement and the screen's mapping into one matrix.
 */
#include "platform/gpu/ScreenToClip.h"

namespace platform::gpu {

glm::mat3 ScreenToClip(const Affine& box, float width, float height) {
  // On an 800 × 600 screen, (0, 0) goes to (-1, 1), (400, 300) to (0, 0) and (800, 600) to (1,
  // -1).
  const glm::mat3 screen(glm::vec3(2.0f / width, 0, 0), glm::vec3(0, -2.0f / height, 0),
                         glm::vec3(-1.0f, 1.0f, 1.0f));
  const glm::mat3 placed(glm::vec3(static_cast<float>(box.xx), static_cast<float>(box.yx), 0),
                         glm::vec3(static_cast<float>(box.xy), static_cast<float>(box.yy), 0),
                         glm::vec3(static_cast<float>(box.x0), static_cast<float>(box.y0), 1));
  // The right-hand matrix applies first: placement, then screen.
  return screen * placed;
}

}  // namespace platform::gpu
