#pragma once

#include <glm/mat3x3.hpp>

#include "platform/paint/Affine.h"

namespace platform::gpu {

// The column-major 3 × 3 matrix that takes a box's own coordinates through `box` (its place on
// a screen of `width` × `height` logical pixels, y down) onto clip space (y up).
glm::mat3 ScreenToClip(const Affine& box, float width, float height);

}  // namespace platform::gpu
