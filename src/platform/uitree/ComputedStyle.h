#pragma once

#include <array>
#include <string>

#include "platform/uitree/Length.h"
#include "platform/uitree/StyleColor.h"
#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleTransform.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

// Sides and corners in the order CSS names them in shorthands' longhands.
enum Side : uint8_t { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
enum Corner : uint8_t { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// The values in force for one element: inline style over style sheets over inherited values
// and defaults.
struct ComputedStyle {
  // Box and flex layout.
  PositionType position = PositionType::Relative;
  Length left = Length::Auto();
  Length top = Length::Auto();
  Length right = Length::Auto();
  Length bottom = Length::Auto();
  Length width = Length::Auto();
  Length height = Length::Auto();
  Length minWidth = Length::Auto();
  Length maxWidth = Length::Auto();
  Length minHeight = Length::Auto();
  Length maxHeight = Length::Auto();
  std::array<Length, 4> margin{};
  std::array<Length, 4> padding{};
  std::array<float, 4> borderWidth{};
  FlexDirection flexDirection = FlexDirection::Column;
  float flexGrow = 0;
  float flexShrink = 1;
  Justify justifyContent = Justify::FlexStart;
  Align alignItems = Align::Stretch;
  Align alignSelf = Align::Auto;
  DisplayStyle display = DisplayStyle::Flex;
  // Text (inherited).
  float fontSize = 12;
  FontStyle fontStyle = FontStyle::Normal;
  Length letterSpacing = Length::Pixels(0);
  WhiteSpace whiteSpace = WhiteSpace::Normal;
  TextAnchor textAlign = TextAnchor::UpperLeft;
  StyleColor color = StyleColor::Black();
  // Drawing only.
  Overflow overflow = Overflow::Visible;
  float opacity = 1;
  StyleTranslate translate{};
  StyleScale scale{};
  float rotate = 0;
  StyleColor backgroundColor = StyleColor::Clear();
  std::string backgroundImage;
  StyleColor borderColor = StyleColor::Black();
  std::array<Length, 4> borderRadius{};

  static const ComputedStyle& Defaults();

  void Apply(StyleProperty property, const StyleValue& value);
  // The values of this style that children inherit, copied from a parent's style.
  void InheritFrom(const ComputedStyle& parent);
  // True when the two styles lay out the same (sizes, flex, display, text metrics).
  bool LayoutEquals(const ComputedStyle& other) const;
  bool InheritedEquals(const ComputedStyle& other) const;
  // Letter spacing in pixels (percent is of the font size).
  float LetterSpacingPixels() const { return letterSpacing.ResolveOrZero(fontSize); }
};

}  // namespace platform
