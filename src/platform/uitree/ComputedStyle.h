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
// and initial values. Each field is the place of one or more properties (StylePropertyInfo
// says which, what they start at and whether they are inherited); Defaults() holds the initial
// values, a default-constructed style only zeros.
struct ComputedStyle {
  // Box and flex layout.
  PositionType position{};
  Length left{};
  Length top{};
  Length right{};
  Length bottom{};
  Length width{};
  Length height{};
  Length minWidth{};
  Length maxWidth{};
  Length minHeight{};
  Length maxHeight{};
  std::array<Length, 4> margin{};
  std::array<Length, 4> padding{};
  std::array<float, 4> borderWidth{};
  FlexDirection flexDirection{};
  float flexGrow{};
  float flexShrink{};
  Justify justifyContent{};
  Align alignItems{};
  Align alignSelf{};
  DisplayStyle display{};
  // Text.
  float fontSize{};
  FontStyle fontStyle{};
  Length letterSpacing{};
  WhiteSpace whiteSpace{};
  TextAnchor textAlign{};
  TextOverflow textOverflow{};
  StyleColor color{};
  // Drawing only.
  Overflow overflow{};
  Visibility visibility{};
  float opacity{};
  StyleTranslate translate{};
  StyleScale scale{};
  float rotate{};
  StyleOrigin transformOrigin{};
  StyleColor backgroundColor{};
  std::string backgroundImage;
  BackgroundSize backgroundSize{};
  std::array<StyleColor, 4> borderColor{};
  std::array<Length, 4> borderRadius{};
  Cursor cursor{};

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
