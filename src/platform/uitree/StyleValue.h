#pragma once

#include <string>
#include <variant>

#include "platform/uitree/Length.h"
#include "platform/uitree/StyleColor.h"
#include "platform/uitree/StyleTransform.h"

namespace platform {

// A keyword value (PositionType, Justify, ...) as its enum's integer.
struct StyleKeyword {
  int value = 0;
  friend constexpr bool operator==(const StyleKeyword&, const StyleKeyword&) = default;
};

struct StyleAngle {
  float degrees = 0;
  friend constexpr bool operator==(const StyleAngle&, const StyleAngle&) = default;
};

// An image reference; empty means none.
struct StyleUrl {
  std::string path;
  friend bool operator==(const StyleUrl&, const StyleUrl&) = default;
};

// One property's value as written inline or in a style sheet. Numbers are plain floats
// (opacity, flex-grow, flex-shrink).
using StyleValue = std::variant<Length, float, StyleColor, StyleKeyword, StyleTranslate, StyleScale,
                                StyleAngle, StyleUrl, StyleOrigin>;

template <class E>
StyleValue KeywordValue(E value) {
  return StyleKeyword{static_cast<int>(value)};
}

}  // namespace platform
