#pragma once

namespace platform {

// A rectangle in logical pixels.
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool Contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace platform
