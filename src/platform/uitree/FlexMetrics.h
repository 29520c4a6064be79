#pragma once

#include <algorithm>
#include <cmath>

#include "platform/uitree/ComputedStyle.h"

namespace platform {

// The arithmetic of flex layout that does not depend on where it is done. Inline: layout calls
// it for every item of every pass.
class FlexMetrics {
 public:
  struct Box {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
  };

  // Free space this small is rounding, not room to distribute.
  static constexpr float kEpsilon = 0.01f;

  // Whether a cached result for `a` holds for `b` (NaN, an unknown size, matches NaN).
  static bool SameKey(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

  // Padding plus border, percent padding resolved against the containing block's width.
  static Box PaddingBorder(const ComputedStyle& s, float reference) {
    return Box{s.padding[kLeft].ResolveOrZero(reference) + s.borderWidth[kLeft],
               s.padding[kTop].ResolveOrZero(reference) + s.borderWidth[kTop],
               s.padding[kRight].ResolveOrZero(reference) + s.borderWidth[kRight],
               s.padding[kBottom].ResolveOrZero(reference) + s.borderWidth[kBottom]};
  }

  // Within min and max (percent of `reference`), and never negative.
  static float Clamp(float value, const Length& min, const Length& max, float reference) {
    const float upper = max.Resolve(reference);
    if (!std::isnan(upper)) {
      value = std::min(value, upper);
    }
    const float lower = min.Resolve(reference);
    if (!std::isnan(lower)) {
      value = std::max(value, lower);
    }
    return std::max(value, 0.0f);
  }

  // Pixel limits only, for intrinsic sizes (percent has nothing to refer to).
  static float ClampPixels(float value, const Length& min, const Length& max) {
    if (max.unit == LengthUnit::Pixel) {
      value = std::min(value, max.value);
    }
    if (min.unit == LengthUnit::Pixel) {
      value = std::max(value, min.value);
    }
    return value;
  }

  // Where an item of `size` starts across a line of `lineCross`.
  static float CrossOffset(Align align, float lineCross, float size, float marginStart,
                           float marginEnd) {
    switch (align) {
      case Align::Center:
        return marginStart + (lineCross - marginStart - marginEnd - size) / 2;
      case Align::FlexEnd:
        return lineCross - marginEnd - size;
      default:
        return marginStart;
    }
  }
};

}  // namespace platform
