#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleTransform.h"

namespace platform {

// A shift: one or two lengths (x, then y), px or %; none is no shift.
class StyleTranslateText {
 public:
  static std::optional<StyleTranslate> Parse(std::string_view text, std::string& error);
  static std::string Format(const StyleTranslate& translate);
};

}  // namespace platform
