#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StylePropertyDescriptor.h"

namespace platform {

// Lengths in px or % (a bare 0 too) and the property's one word ("auto", "none", "normal").
class StyleLengthText {
 public:
  static std::optional<Length> Parse(std::string_view text, const StyleLengthRules& rules,
                                     std::string& error);
  // One length in px, or in % when `percent`.
  static std::optional<Length> ParseOne(std::string_view text, bool percent, std::string& error);
  // Auto reads as the rules' word when that stands for auto, else as "auto".
  static std::string Format(const Length& length, const StyleLengthRules& rules = {});
};

}  // namespace platform
