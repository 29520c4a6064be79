#pragma once

#include <optional>

#include "platform/graphics/ArgbImage.h"

namespace platform {

class RawImage;

// Paints a raw image with a YUV material the way the screen shows it: its rectangle's size,
// turned by the rectangle's rotation about the view axis (counter-clockwise for positive
// angles, as on screen), into the smallest upright box that holds it; what the rectangle does not
// cover stays transparent. Nearest texel, so probes of a picture read its values. None when the
// image draws nothing (inactive, disabled, or its material lacks a texture).
class RawImagePainter {
 public:
  static std::optional<ArgbImage> Paint(const RawImage& image);
};

}  // namespace platform
