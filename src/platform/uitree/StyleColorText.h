#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleColor.h"

namespace platform {

// Colours: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba() and a few names.
class StyleColorText {
 public:
  static std::optional<StyleColor> Parse(std::string_view text, std::string& error);
  // rgba() with channels on the 0-255 scale.
  static std::string Format(const StyleColor& color);
};

}  // namespace platform
