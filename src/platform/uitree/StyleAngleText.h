#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleValue.h"

namespace platform {

// Angles in deg, rad or turn (a bare 0 too); none is 0.
class StyleAngleText {
 public:
  static std::optional<StyleAngle> Parse(std::string_view text, std::string& error);
  static std::string Format(StyleAngle angle);
};

}  // namespace platform
