#pragma once

namespace platform {

// An RGBA colour with channels from 0 to 1.
struct StyleColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  static constexpr StyleColor White() { return {1, 1, 1, 1}; }
  static constexpr StyleColor Black() { return {0, 0, 0, 1}; }
  static constexpr StyleColor Clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(const StyleColor&, const StyleColor&) = default;
};

}  // namespace platform
