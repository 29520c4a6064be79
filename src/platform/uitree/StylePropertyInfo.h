#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StylePropertyDescriptor.h"

namespace platform {

struct ComputedStyle;

// The descriptors of every style property, one row each in StylePropertyInfo.cpp, in the order
// of StyleProperty. Adding a property is its row, its enum entry and its field in ComputedStyle;
// parsing, printing, resolving, inheriting and change detection follow from the row.
class StylePropertyInfo {
 public:
  static constexpr const StylePropertyDescriptor& Of(StyleProperty property) {
    return rows[static_cast<size_t>(property)];
  }
  static constexpr std::span<const StylePropertyDescriptor> All() { return rows; }
  static constexpr std::string_view CssName(StyleProperty property) { return Of(property).name; }
  static std::optional<StyleProperty> FromCssName(std::string_view name);

  // Over the rows that are inherited, or that affect layout; unrolled, as styles are compared
  // for every element that is restyled.
  static void CopyInherited(ComputedStyle& to, const ComputedStyle& from);
  static bool SameInherited(const ComputedStyle& a, const ComputedStyle& b);
  static bool SameLayout(const ComputedStyle& a, const ComputedStyle& b);

 private:
  static const std::array<StylePropertyDescriptor, kStylePropertyCount> rows;
};

}  // namespace platform
