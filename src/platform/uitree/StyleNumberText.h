#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleSlot.h"

namespace platform {

// Plain numbers (opacity, flex-grow), no lower than the property's least value.
class StyleNumberText {
 public:
  static std::optional<float> Parse(std::string_view text, StyleRange range, std::string& error);
  static std::string Format(float number);
};

}  // namespace platform
