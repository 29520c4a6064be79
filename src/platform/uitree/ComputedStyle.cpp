/*
 * Fills, inherits and compares style values through the StylePropertyInfo table, so no method here
 * names a single property.
 */
#include "platform/uitree/ComputedStyle.h"

#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleValueText.h"

namespace platform {

const ComputedStyle& ComputedStyle::Defaults() {
  // Built on the first call and shared by later ones.
  static const ComputedStyle defaults = [] {
    ComputedStyle style;
    for (const StylePropertyDescriptor& property : StylePropertyInfo::All()) {
      // An initial text that does not parse leaves its field at zero.
      if (auto value = StyleValueText::Parse(property.property, property.initial)) {
        style.Apply(property.property, *value);
      }
    }
    return style;
  }();
  return defaults;
}

void ComputedStyle::Apply(StyleProperty property, const StyleValue& value) {
  const StylePropertyDescriptor& row = StylePropertyInfo::Of(property);
  // The row's slot does the writing, and the property's range goes along with the value.
  row.slot->store(*this, value, row.range);
}

void ComputedStyle::InheritFrom(const ComputedStyle& parent) {
  StylePropertyInfo::CopyInherited(*this, parent);
}

bool ComputedStyle::InheritedEquals(const ComputedStyle& other) const {
  return StylePropertyInfo::SameInherited(*this, other);
}

bool ComputedStyle::LayoutEquals(const ComputedStyle& other) const {
  return StylePropertyInfo::SameLayout(*this, other);
}

}  // namespace platform
