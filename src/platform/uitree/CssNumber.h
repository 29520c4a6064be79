#pragma once

#include <string_view>

namespace platform {

// Numbers of the style-sheet syntax: an optional sign, digits with an optional fraction (".5"
// too), then a unit.
class CssNumber {
 public:
  // The number and what follows it ("12px" gives 12 and "px"); false when `text` starts with
  // no finite number.
  static bool Split(std::string_view text, float& number, std::string_view& unit);
  // A number with nothing after it.
  static bool Parse(std::string_view text, float& number);
};

}  // namespace platform
