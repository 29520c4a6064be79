#pragma once

#include <cstdint>

namespace platform {

// The style properties an element has; inline style, style sheets and the computed style are
// keyed by these. What each one is (its name, value, place in the computed style) is its row in
// StylePropertyTable, in this order.
enum class StyleProperty : uint8_t {
  Position,
  Left,
  Top,
  Right,
  Bottom,
  Width,
  Height,
  MinWidth,
  MaxWidth,
  MinHeight,
  MaxHeight,
  MarginLeft,
  MarginTop,
  MarginRight,
  MarginBottom,
  PaddingLeft,
  PaddingTop,
  PaddingRight,
  PaddingBottom,
  BorderLeftWidth,
  BorderTopWidth,
  BorderRightWidth,
  BorderBottomWidth,
  FlexDirection,
  FlexGrow,
  FlexShrink,
  JustifyContent,
  AlignItems,
  AlignSelf,
  Display,
  Overflow,
  Opacity,
  Translate,
  Scale,
  Rotate,
  TransformOrigin,
  Visibility,
  BackgroundColor,
  BackgroundImage,
  BackgroundSize,
  BorderLeftColor,
  BorderTopColor,
  BorderRightColor,
  BorderBottomColor,
  BorderTopLeftRadius,
  BorderTopRightRadius,
  BorderBottomRightRadius,
  BorderBottomLeftRadius,
  Color,
  FontSize,
  FontStyle,
  LetterSpacing,
  WhiteSpace,
  TextAlign,
  TextOverflow,
  Cursor,
  Count,
};

constexpr int kStylePropertyCount = static_cast<int>(StyleProperty::Count);

}  // namespace platform
