#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

// Reads and writes property values in CSS syntax, each by the parser of its property's value
// kind (StyleLengthText, StyleColorText, ...), which gets the text trimmed and not empty.
class StyleValueText {
 public:
  // The value, or nothing with `error` set to why not.
  static std::optional<StyleValue> Parse(StyleProperty property, std::string_view text,
                                         std::string* error = nullptr);
  static std::string Format(StyleProperty property, const StyleValue& value);
};

}  // namespace platform
