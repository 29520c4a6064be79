#pragma once

#include <string>
#include <type_traits>

#include "platform/uitree/StyleSlot.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

// Stores a style value into a field of the computed style's type. A value of another shape
// leaves the field as it is: inline style can be handed anything.
class StyleFieldValue {
 public:
  template <class T>
  static void Store(T& field, const StyleValue& value, StyleRange) {
    if (const T* typed = std::get_if<T>(&value)) {
      field = *typed;
    }
  }
  template <class E>
  requires std::is_enum_v<E>
  static void Store(E& field, const StyleValue& value, StyleRange) {
    if (const auto* keyword = std::get_if<StyleKeyword>(&value)) {
      field = static_cast<E>(keyword->value);
    }
  }
  // A number, a pixel length or an angle in degrees, clamped to `range`.
  static void Store(float& field, const StyleValue& value, StyleRange range);
  // An image reference's path.
  static void Store(std::string& field, const StyleValue& value, StyleRange range);
};

}  // namespace platform
