#include "platform/uitree/StylePropertyInfo.h"

#include <array>

namespace platform {

namespace {

struct Entry {
  std::string_view name;
  bool inherited;
  bool layout;
};

// In the order of StyleProperty.
constexpr std::array<Entry, kStylePropertyCount> kEntries{{
    {"position", false, true},
    {"left", false, true},
    {"top", false, true},
    {"right", false, true},
    {"bottom", false, true},
    {"width", false, true},
    {"height", false, true},
    {"min-width", false, true},
    {"max-width", false, true},
    {"min-height", false, true},
    {"max-height", false, true},
    {"margin-left", false, true},
    {"margin-top", false, true},
    {"margin-right", false, true},
    {"margin-bottom", false, true},
    {"padding-left", false, true},
    {"padding-top", false, true},
    {"padding-right", false, true},
    {"padding-bottom", false, true},
    {"border-left-width", false, true},
    {"border-top-width", false, true},
    {"border-right-width", false, true},
    {"border-bottom-width", false, true},
    {"flex-direction", false, true},
    {"flex-grow", false, true},
    {"flex-shrink", false, true},
    {"justify-content", false, true},
    {"align-items", false, true},
    {"align-self", false, true},
    {"display", false, true},
    {"overflow", false, false},
    {"opacity", false, false},
    {"translate", false, false},
    {"scale", false, false},
    {"rotate", false, false},
    {"background-color", false, false},
    {"background-image", false, false},
    {"border-color", false, false},
    {"border-top-left-radius", false, false},
    {"border-top-right-radius", false, false},
    {"border-bottom-right-radius", false, false},
    {"border-bottom-left-radius", false, false},
    {"color", true, false},
    {"font-size", true, true},
    {"font-style", true, true},
    {"letter-spacing", true, true},
    {"white-space", true, true},
    {"text-align", true, false},
}};

}  // namespace

std::string_view StylePropertyInfo::CssName(StyleProperty property) {
  return kEntries[static_cast<size_t>(property)].name;
}

std::optional<StyleProperty> StylePropertyInfo::FromCssName(std::string_view name) {
  for (size_t i = 0; i < kEntries.size(); ++i) {
    if (kEntries[i].name == name) {
      return static_cast<StyleProperty>(i);
    }
  }
  return std::nullopt;
}

bool StylePropertyInfo::IsInherited(StyleProperty property) {
  return kEntries[static_cast<size_t>(property)].inherited;
}

bool StylePropertyInfo::AffectsLayout(StyleProperty property) {
  return kEntries[static_cast<size_t>(property)].layout;
}

}  // namespace platform
