#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/uitree/StylePropertyDescriptor.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

// Values of keyword properties: one of the property's keywords.
class StyleKeywordText {
 public:
  using Keywords = std::span<const StyleKeywordName>;

  static std::optional<StyleKeyword> Parse(std::string_view text, Keywords keywords,
                                           std::string& error);
  // The keyword's name; its integer when the property has no such keyword.
  static std::string Format(StyleKeyword value, Keywords keywords);
};

}  // namespace platform
