#pragma once

#include <cstdint>

namespace platform {

// The style properties an element has; inline style, style sheets and the computed style are
// keyed by these.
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
  BackgroundColor,
  BackgroundImage,
  BorderColor,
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
  Count,
};

constexpr int kStylePropertyCount = static_cast<int>(StyleProperty::Count);

}  // namespace platform
