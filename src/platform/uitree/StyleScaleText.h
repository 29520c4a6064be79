#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleTransform.h"

namespace platform {

// Scale factors: one (both axes), two or three numbers; none is 1.
class StyleScaleText {
 public:
  static std::optional<StyleScale> Parse(std::string_view text, std::string& error);
  static std::string Format(const StyleScale& scale);
};

}  // namespace platform
