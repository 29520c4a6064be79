#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleTransform.h"

namespace platform {

// A point of the element's box: one or two lengths or side keywords (left, center, right, top,
// bottom), horizontal first unless keywords say otherwise; one value leaves the other centred.
class StyleOriginText {
 public:
  static std::optional<StyleOrigin> Parse(std::string_view text, std::string& error);
  static std::string Format(const StyleOrigin& origin);
};

}  // namespace platform
