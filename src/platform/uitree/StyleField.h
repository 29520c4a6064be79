#pragma once

#include <cstddef>

#include "platform/uitree/ComputedStyle.h"
#include "platform/uitree/StyleFieldValue.h"
#include "platform/uitree/StyleSlot.h"

namespace platform {

// The slot of one field of ComputedStyle (`&ComputedStyle::width`), or of one element of an
// array field (a side of `margin`, a corner of `borderRadius`).
template <auto Member, int Index = -1>
class StyleField {
  static auto& Of(ComputedStyle& style) {
    if constexpr (Index < 0) {
      return style.*Member;
    } else {
      return (style.*Member)[static_cast<size_t>(Index)];
    }
  }
  static const auto& Of(const ComputedStyle& style) {
    return Of(const_cast<ComputedStyle&>(style));
  }
  static void Store(ComputedStyle& style, const StyleValue& value, StyleRange range) {
    StyleFieldValue::Store(Of(style), value, range);
  }
  static void Copy(ComputedStyle& to, const ComputedStyle& from) { Of(to) = Of(from); }
  static bool Equal(const ComputedStyle& a, const ComputedStyle& b) { return Of(a) == Of(b); }

 public:
  static constexpr StyleSlot kSlot{&Store, &Copy, &Equal};
};

}  // namespace platform
