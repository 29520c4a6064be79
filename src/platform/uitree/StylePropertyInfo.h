#pragma once

#include <optional>
#include <string_view>

#include "platform/uitree/StyleProperty.h"

namespace platform {

// What the style system knows about each property: its CSS name, whether children inherit
// it, and whether a change can move or resize anything.
class StylePropertyInfo {
 public:
  static std::string_view CssName(StyleProperty property);
  static std::optional<StyleProperty> FromCssName(std::string_view name);
  static bool IsInherited(StyleProperty property);
  static bool AffectsLayout(StyleProperty property);
};

}  // namespace platform
