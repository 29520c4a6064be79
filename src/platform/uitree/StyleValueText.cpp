/*
 * Converts property values between text and StyleValue by choosing a parser or formatter for the
 * property's kind. Parse and Format both look up the property's row in StylePropertyInfo and
 * switch on its kind, passing on the keywords, length options or range that the row holds. The two
 * switches have to stay in step, so that a kind is formatted from the same type its parser
 * produces.
 */
#include "platform/uitree/StyleValueText.h"

#include "platform/uitree/CssSpace.h"
#include "platform/uitree/StyleAngleText.h"
#include "platform/uitree/StyleColorText.h"
#include "platform/uitree/StyleKeywordText.h"
#include "platform/uitree/StyleLengthText.h"
#include "platform/uitree/StyleNumberText.h"
#include "platform/uitree/StyleOriginText.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleScaleText.h"
#include "platform/uitree/StyleTranslateText.h"
#include "platform/uitree/StyleUrlText.h"

namespace platform {

namespace {

// Lifts a parser's typed result into the variant. A failure passes through as nullopt, so the
// switch in Parse needs no check of its own per kind.
template <class T>
std::optional<StyleValue> AsValue(std::optional<T> parsed) {
  if (!parsed) {
    return std::nullopt;
  }
  return StyleValue{std::move(*parsed)};
}

// The text of a value of type T; empty when the value holds another type.
template <class T, class Format>
std::string TextOf(const StyleValue& value, Format&& format) {
  // Asking for the pointer gives null on a type mismatch, where std::get by reference would throw.
  const T* typed = std::get_if<T>(&value);
  return typed != nullptr ? format(*typed) : std::string();
}

}  // namespace

std::optional<StyleValue> StyleValueText::Parse(StyleProperty property, std::string_view text,
                                                std::string* error) {
  std::string ignored;
  // Callers may pass null when they don't want the reason; the parsers below take a reference, so
  // a local string stands in.
  std::string& why = error != nullptr ? *error : ignored;
  text = CssSpace::Trim(text);
  // Checked after trimming, so a value of spaces alone is rejected here, and no parser below is
  // handed an empty text.
  if (text.empty()) {
    why = "empty value";
    return std::nullopt;
  }
  const StylePropertyDescriptor& row = StylePropertyInfo::Of(property);
  switch (row.kind) {
    case StyleValueKind::Keyword:
      return AsValue(StyleKeywordText::Parse(text, row.keywords, why));
    case StyleValueKind::Length:
      return AsValue(StyleLengthText::Parse(text, row.length, why));
    case StyleValueKind::Number:
      return AsValue(StyleNumberText::Parse(text, row.range, why));
    case StyleValueKind::Color:
      return AsValue(StyleColorText::Parse(text, why));
    case StyleValueKind::Translate:
      return AsValue(StyleTranslateText::Parse(text, why));
    case StyleValueKind::Scale:
      return AsValue(StyleScaleText::Parse(text, why));
    case StyleValueKind::Angle:
      return AsValue(StyleAngleText::Parse(text, why));
    case StyleValueKind::Url:
      return AsValue(StyleUrlText::Parse(text, why));
    case StyleValueKind::Origin:
      return AsValue(StyleOriginText::Parse(text, why));
  }
  // Each kind returns from the switch, so this is reached only for a value outside the
  // enumeration.
  return std::nullopt;
}

// A value whose type does not fit the property's kind gives an empty string instead of an error,
// for example a float passed for a color property.
std::string StyleValueText::Format(StyleProperty property, const StyleValue& value) {
  const StylePropertyDescriptor& row = StylePropertyInfo::Of(property);
  switch (row.kind) {
    case StyleValueKind::Keyword:
      return TextOf<StyleKeyword>(
          value, [&](StyleKeyword k) { return StyleKeywordText::Format(k, row.keywords); });
    case StyleValueKind::Length:
      return TextOf<Length>(
          value, [&](const Length& l) { return StyleLengthText::Format(l, row.length); });
    case StyleValueKind::Number:
      return TextOf<float>(value, StyleNumberText::Format);
    case StyleValueKind::Color:
      return TextOf<StyleColor>(value, StyleColorText::Format);
    case StyleValueKind::Translate:
      return TextOf<StyleTranslate>(value, StyleTranslateText::Format);
    case StyleValueKind::Scale:
      return TextOf<StyleScale>(value, StyleScaleText::Format);
    case StyleValueKind::Angle:
      return TextOf<StyleAngle>(value, StyleAngleText::Format);
    case StyleValueKind::Url:
      return TextOf<StyleUrl>(value, StyleUrlText::Format);
    case StyleValueKind::Origin:
      return TextOf<StyleOrigin>(value, StyleOriginText::Format);
  }
  return "";
}

}  // namespace platform
