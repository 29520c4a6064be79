/*
 * Limits a group's alpha to 0..1 before storing it: 1.5 becomes 1.
 */
#include "platform/graphics/CanvasGroup.h"

#include <algorithm>

namespace platform {

void CanvasGroup::SetAlpha(float value) {
  alpha = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace platform
