#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

enum class LengthUnit : uint8_t { Auto, Pixel, Percent };

// A size or offset of the style: pixels, percent of a reference size, or auto (for maximum
// sizes, auto means no limit).
struct Length {
  float value = 0;
  LengthUnit unit = LengthUnit::Pixel;

  static constexpr Length Pixels(float v) { return Length{v, LengthUnit::Pixel}; }
  static constexpr Length Percent(float v) { return Length{v, LengthUnit::Percent}; }
  static constexpr Length Auto() { return Length{0, LengthUnit::Auto}; }

  constexpr bool IsAuto() const { return unit == LengthUnit::Auto; }
  constexpr bool IsPercent() const { return unit == LengthUnit::Percent; }
  // Pixels for a reference size; NaN when auto, or percent of an unknown (NaN) reference.
  float Resolve(float reference) const {
    switch (unit) {
      case LengthUnit::Pixel:
        return value;
      case LengthUnit::Percent:
        return reference * value / 100.0f;
      case LengthUnit::Auto:
        break;
    }
    return NAN;
  }
  // Auto and unresolvable percent count as zero (margins, padding).
  float ResolveOrZero(float reference) const {
    const float v = Resolve(reference);
    return std::isnan(v) ? 0.0f : v;
  }

  friend constexpr bool operator==(const Length&, const Length&) = default;
};

}  // namespace platform
