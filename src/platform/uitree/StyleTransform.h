#pragma once

#include "platform/uitree/Length.h"

namespace platform {

// A shift of an element from its laid-out place; percent is of the element's own size.
struct StyleTranslate {
  Length x = Length::Pixels(0);
  Length y = Length::Pixels(0);
  friend constexpr bool operator==(const StyleTranslate&, const StyleTranslate&) = default;
};

// Scale factors about the element's transform origin.
struct StyleScale {
  float x = 1;
  float y = 1;
  float z = 1;
  friend constexpr bool operator==(const StyleScale&, const StyleScale&) = default;
};

// The point that scale and rotate keep in place; percent is of the element's own size.
struct StyleOrigin {
  Length x = Length::Percent(50);
  Length y = Length::Percent(50);
  friend constexpr bool operator==(const StyleOrigin&, const StyleOrigin&) = default;
};

}  // namespace platform
