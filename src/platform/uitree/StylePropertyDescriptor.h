#pragma once

#include <span>
#include <string_view>

#include "platform/uitree/Length.h"
#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleSlot.h"
#include "platform/uitree/StyleValueKind.h"

namespace platform {

// A keyword of a property and its enum value (PositionType, Justify, ...) as an integer.
struct StyleKeywordName {
  template <class E>
  constexpr StyleKeywordName(std::string_view name, E value)
      : name(name), value(static_cast<int>(value)) {}
  std::string_view name;
  int value;
};

// What a length property takes besides pixels: its one word and what it stands for ("auto",
// "none" for no limit, "normal" spacing), percent, values below zero.
struct StyleLengthRules {
  std::string_view word;
  Length wordValue = Length::Auto();
  bool percent = true;
  bool negative = false;
};

// Everything the style system knows about one property: parsing and printing its text, where
// its value lives in the computed style, whether children inherit it, whether a change can move
// or resize anything, and its value before any rule sets it.
struct StylePropertyDescriptor {
  StyleProperty property{};
  std::string_view name;  // in CSS
  StyleValueKind kind{};
  bool inherited = false;
  bool affectsLayout = false;
  const StyleSlot* slot = nullptr;
  std::string_view initial;                    // CSS text
  std::span<const StyleKeywordName> keywords;  // keyword properties
  StyleLengthRules length;                     // length properties
  StyleRange range;
};

}  // namespace platform
