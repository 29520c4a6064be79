#include "platform/uitree/ComputedStyle.h"

#include <algorithm>

namespace platform {

namespace {

template <class E>
E KeywordOf(const StyleValue& value, E fallback) {
  if (const auto* keyword = std::get_if<StyleKeyword>(&value)) {
    return static_cast<E>(keyword->value);
  }
  return fallback;
}

Length LengthOf(const StyleValue& value, Length fallback) {
  if (const auto* length = std::get_if<Length>(&value)) {
    return *length;
  }
  return fallback;
}

float NumberOf(const StyleValue& value, float fallback) {
  if (const auto* number = std::get_if<float>(&value)) {
    return *number;
  }
  return fallback;
}

StyleColor ColorOf(const StyleValue& value, StyleColor fallback) {
  if (const auto* color = std::get_if<StyleColor>(&value)) {
    return *color;
  }
  return fallback;
}

float PixelsOf(const StyleValue& value, float fallback) {
  if (const auto* length = std::get_if<Length>(&value); length && !length->IsAuto()) {
    return length->value;
  }
  return fallback;
}

}  // namespace

const ComputedStyle& ComputedStyle::Defaults() {
  static const ComputedStyle defaults;
  return defaults;
}

void ComputedStyle::Apply(StyleProperty property, const StyleValue& value) {
  switch (property) {
    case StyleProperty::Position:
      position = KeywordOf(value, position);
      break;
    case StyleProperty::Left:
      left = LengthOf(value, left);
      break;
    case StyleProperty::Top:
      top = LengthOf(value, top);
      break;
    case StyleProperty::Right:
      right = LengthOf(value, right);
      break;
    case StyleProperty::Bottom:
      bottom = LengthOf(value, bottom);
      break;
    case StyleProperty::Width:
      width = LengthOf(value, width);
      break;
    case StyleProperty::Height:
      height = LengthOf(value, height);
      break;
    case StyleProperty::MinWidth:
      minWidth = LengthOf(value, minWidth);
      break;
    case StyleProperty::MaxWidth:
      maxWidth = LengthOf(value, maxWidth);
      break;
    case StyleProperty::MinHeight:
      minHeight = LengthOf(value, minHeight);
      break;
    case StyleProperty::MaxHeight:
      maxHeight = LengthOf(value, maxHeight);
      break;
    case StyleProperty::MarginLeft:
      margin[kLeft] = LengthOf(value, margin[kLeft]);
      break;
    case StyleProperty::MarginTop:
      margin[kTop] = LengthOf(value, margin[kTop]);
      break;
    case StyleProperty::MarginRight:
      margin[kRight] = LengthOf(value, margin[kRight]);
      break;
    case StyleProperty::MarginBottom:
      margin[kBottom] = LengthOf(value, margin[kBottom]);
      break;
    case StyleProperty::PaddingLeft:
      padding[kLeft] = LengthOf(value, padding[kLeft]);
      break;
    case StyleProperty::PaddingTop:
      padding[kTop] = LengthOf(value, padding[kTop]);
      break;
    case StyleProperty::PaddingRight:
      padding[kRight] = LengthOf(value, padding[kRight]);
      break;
    case StyleProperty::PaddingBottom:
      padding[kBottom] = LengthOf(value, padding[kBottom]);
      break;
    case StyleProperty::BorderLeftWidth:
      borderWidth[kLeft] = PixelsOf(value, borderWidth[kLeft]);
      break;
    case StyleProperty::BorderTopWidth:
      borderWidth[kTop] = PixelsOf(value, borderWidth[kTop]);
      break;
    case StyleProperty::BorderRightWidth:
      borderWidth[kRight] = PixelsOf(value, borderWidth[kRight]);
      break;
    case StyleProperty::BorderBottomWidth:
      borderWidth[kBottom] = PixelsOf(value, borderWidth[kBottom]);
      break;
    case StyleProperty::FlexDirection:
      flexDirection = KeywordOf(value, flexDirection);
      break;
    case StyleProperty::FlexGrow:
      flexGrow = std::max(0.0f, NumberOf(value, flexGrow));
      break;
    case StyleProperty::FlexShrink:
      flexShrink = std::max(0.0f, NumberOf(value, flexShrink));
      break;
    case StyleProperty::JustifyContent:
      justifyContent = KeywordOf(value, justifyContent);
      break;
    case StyleProperty::AlignItems:
      alignItems = KeywordOf(value, alignItems);
      break;
    case StyleProperty::AlignSelf:
      alignSelf = KeywordOf(value, alignSelf);
      break;
    case StyleProperty::Display:
      display = KeywordOf(value, display);
      break;
    case StyleProperty::Overflow:
      overflow = KeywordOf(value, overflow);
      break;
    case StyleProperty::Opacity:
      opacity = std::clamp(NumberOf(value, opacity), 0.0f, 1.0f);
      break;
    case StyleProperty::Translate:
      if (const auto* t = std::get_if<StyleTranslate>(&value)) {
        translate = *t;
      }
      break;
    case StyleProperty::Scale:
      if (const auto* s = std::get_if<StyleScale>(&value)) {
        scale = *s;
      }
      break;
    case StyleProperty::Rotate:
      if (const auto* r = std::get_if<StyleAngle>(&value)) {
        rotate = r->degrees;
      }
      break;
    case StyleProperty::BackgroundColor:
      backgroundColor = ColorOf(value, backgroundColor);
      break;
    case StyleProperty::BackgroundImage:
      if (const auto* url = std::get_if<StyleUrl>(&value)) {
        backgroundImage = url->path;
      }
      break;
    case StyleProperty::BorderColor:
      borderColor = ColorOf(value, borderColor);
      break;
    case StyleProperty::BorderTopLeftRadius:
      borderRadius[kTopLeft] = LengthOf(value, borderRadius[kTopLeft]);
      break;
    case StyleProperty::BorderTopRightRadius:
      borderRadius[kTopRight] = LengthOf(value, borderRadius[kTopRight]);
      break;
    case StyleProperty::BorderBottomRightRadius:
      borderRadius[kBottomRight] = LengthOf(value, borderRadius[kBottomRight]);
      break;
    case StyleProperty::BorderBottomLeftRadius:
      borderRadius[kBottomLeft] = LengthOf(value, borderRadius[kBottomLeft]);
      break;
    case StyleProperty::Color:
      color = ColorOf(value, color);
      break;
    case StyleProperty::FontSize:
      fontSize = std::max(0.0f, PixelsOf(value, fontSize));
      break;
    case StyleProperty::FontStyle:
      fontStyle = KeywordOf(value, fontStyle);
      break;
    case StyleProperty::LetterSpacing:
      letterSpacing = LengthOf(value, letterSpacing);
      break;
    case StyleProperty::WhiteSpace:
      whiteSpace = KeywordOf(value, whiteSpace);
      break;
    case StyleProperty::TextAlign:
      textAlign = KeywordOf(value, textAlign);
      break;
    case StyleProperty::Count:
      break;
  }
}

void ComputedStyle::InheritFrom(const ComputedStyle& parent) {
  fontSize = parent.fontSize;
  fontStyle = parent.fontStyle;
  letterSpacing = parent.letterSpacing;
  whiteSpace = parent.whiteSpace;
  textAlign = parent.textAlign;
  color = parent.color;
}

bool ComputedStyle::InheritedEquals(const ComputedStyle& other) const {
  return fontSize == other.fontSize && fontStyle == other.fontStyle &&
         letterSpacing == other.letterSpacing && whiteSpace == other.whiteSpace &&
         textAlign == other.textAlign && color == other.color;
}

bool ComputedStyle::LayoutEquals(const ComputedStyle& o) const {
  return position == o.position && left == o.left && top == o.top && right == o.right &&
         bottom == o.bottom && width == o.width && height == o.height && minWidth == o.minWidth &&
         maxWidth == o.maxWidth && minHeight == o.minHeight && maxHeight == o.maxHeight &&
         margin == o.margin && padding == o.padding && borderWidth == o.borderWidth &&
         flexDirection == o.flexDirection && flexGrow == o.flexGrow && flexShrink == o.flexShrink &&
         justifyContent == o.justifyContent && alignItems == o.alignItems &&
         alignSelf == o.alignSelf && display == o.display && fontSize == o.fontSize &&
         fontStyle == o.fontStyle && letterSpacing == o.letterSpacing && whiteSpace == o.whiteSpace;
}

}  // namespace platform
