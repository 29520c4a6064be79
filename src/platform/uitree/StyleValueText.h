#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

// Reads and writes property values in CSS syntax: lengths in px or %, angles in deg, colours
// (#rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), a few names) and keywords.
class StyleValueText {
 public:
  // The value, or nothing with `error` set to why not.
  static std::optional<StyleValue> Parse(StyleProperty property, std::string_view text,
                                         std::string* error = nullptr);
  static std::string Format(StyleProperty property, const StyleValue& value);
  static std::optional<StyleColor> ParseColor(std::string_view text);
};

}  // namespace platform
