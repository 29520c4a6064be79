#include "platform/uitree/StyleValueText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/log/LogValue.h"
#include "platform/uitree/CssSpace.h"
#include "platform/uitree/StyleEnums.h"

namespace platform {

namespace {

using Keywords = std::vector<std::pair<std::string_view, int>>;

template <class E>
std::pair<std::string_view, int> K(std::string_view name, E value) {
  return {name, static_cast<int>(value)};
}

const Keywords* KeywordsOf(StyleProperty property) {
  static const Keywords position{K("relative", PositionType::Relative),
                                 K("absolute", PositionType::Absolute)};
  static const Keywords direction{K("column", FlexDirection::Column), K("row", FlexDirection::Row)};
  static const Keywords justify{K("flex-start", Justify::FlexStart), K("center", Justify::Center),
                                K("flex-end", Justify::FlexEnd),
                                K("space-between", Justify::SpaceBetween),
                                K("space-around", Justify::SpaceAround)};
  static const Keywords alignItems{K("flex-start", Align::FlexStart), K("center", Align::Center),
                                   K("flex-end", Align::FlexEnd), K("stretch", Align::Stretch)};
  static const Keywords alignSelf{K("auto", Align::Auto), K("flex-start", Align::FlexStart),
                                  K("center", Align::Center), K("flex-end", Align::FlexEnd),
                                  K("stretch", Align::Stretch)};
  static const Keywords display{K("flex", DisplayStyle::Flex), K("none", DisplayStyle::None)};
  static const Keywords overflow{K("visible", Overflow::Visible), K("hidden", Overflow::Hidden)};
  static const Keywords fontStyle{K("normal", FontStyle::Normal), K("bold", FontStyle::Bold),
                                  K("italic", FontStyle::Italic),
                                  K("bold-and-italic", FontStyle::BoldAndItalic)};
  static const Keywords whiteSpace{K("normal", WhiteSpace::Normal),
                                   K("nowrap", WhiteSpace::NoWrap)};
  static const Keywords textAlign{
      K("upper-left", TextAnchor::UpperLeft),       K("upper-center", TextAnchor::UpperCenter),
      K("upper-right", TextAnchor::UpperRight),     K("middle-left", TextAnchor::MiddleLeft),
      K("middle-center", TextAnchor::MiddleCenter), K("middle-right", TextAnchor::MiddleRight),
      K("lower-left", TextAnchor::LowerLeft),       K("lower-center", TextAnchor::LowerCenter),
      K("lower-right", TextAnchor::LowerRight)};
  switch (property) {
    case StyleProperty::Position:
      return &position;
    case StyleProperty::FlexDirection:
      return &direction;
    case StyleProperty::JustifyContent:
      return &justify;
    case StyleProperty::AlignItems:
      return &alignItems;
    case StyleProperty::AlignSelf:
      return &alignSelf;
    case StyleProperty::Display:
      return &display;
    case StyleProperty::Overflow:
      return &overflow;
    case StyleProperty::FontStyle:
      return &fontStyle;
    case StyleProperty::WhiteSpace:
      return &whiteSpace;
    case StyleProperty::TextAlign:
      return &textAlign;
    default:
      return nullptr;
  }
}

enum class Kind { Keyword, Length, Number, Color, Translate, Scale, Angle, Url };

Kind KindOf(StyleProperty property) {
  if (KeywordsOf(property) != nullptr) {
    return Kind::Keyword;
  }
  switch (property) {
    case StyleProperty::FlexGrow:
    case StyleProperty::FlexShrink:
    case StyleProperty::Opacity:
      return Kind::Number;
    case StyleProperty::BackgroundColor:
    case StyleProperty::BorderColor:
    case StyleProperty::Color:
      return Kind::Color;
    case StyleProperty::Translate:
      return Kind::Translate;
    case StyleProperty::Scale:
      return Kind::Scale;
    case StyleProperty::Rotate:
      return Kind::Angle;
    case StyleProperty::BackgroundImage:
      return Kind::Url;
    default:
      return Kind::Length;
  }
}

bool AllowsAuto(StyleProperty property) {
  switch (property) {
    case StyleProperty::Left:
    case StyleProperty::Top:
    case StyleProperty::Right:
    case StyleProperty::Bottom:
    case StyleProperty::Width:
    case StyleProperty::Height:
    case StyleProperty::MinWidth:
    case StyleProperty::MinHeight:
    case StyleProperty::MarginLeft:
    case StyleProperty::MarginTop:
    case StyleProperty::MarginRight:
    case StyleProperty::MarginBottom:
      return true;
    default:
      return false;
  }
}

bool IsMaxSize(StyleProperty property) {
  return property == StyleProperty::MaxWidth || property == StyleProperty::MaxHeight;
}

bool AllowsPercent(StyleProperty property) {
  switch (property) {
    case StyleProperty::BorderLeftWidth:
    case StyleProperty::BorderTopWidth:
    case StyleProperty::BorderRightWidth:
    case StyleProperty::BorderBottomWidth:
    case StyleProperty::FontSize:
      return false;
    default:
      return true;
  }
}

bool AllowsNegative(StyleProperty property) {
  switch (property) {
    case StyleProperty::Left:
    case StyleProperty::Top:
    case StyleProperty::Right:
    case StyleProperty::Bottom:
    case StyleProperty::MarginLeft:
    case StyleProperty::MarginTop:
    case StyleProperty::MarginRight:
    case StyleProperty::MarginBottom:
    case StyleProperty::LetterSpacing:
      return true;
    default:
      return false;
  }
}

// Builds a message by appending (operator+ on string temporaries trips a false warning in
// GCC 12's optimizer).
std::string Concat(std::string_view a, std::string_view b, std::string_view c) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

std::vector<std::string_view> SplitSpaces(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && CssSpace::Is(text[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < text.size() && !CssSpace::Is(text[i])) {
      ++i;
    }
    if (i > start) {
      parts.push_back(text.substr(start, i - start));
    }
  }
  return parts;
}

// A number and what follows it ("12px" gives 12 and "px").
bool SplitNumber(std::string_view text, float& number, std::string_view& unit) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars rejects a leading '.', which CSS allows.
  std::string buffer;
  const bool negative = !text.empty() && text.front() == '-';
  if (text.size() > (negative ? 1u : 0u) && text[negative ? 1 : 0] == '.') {
    buffer.reserve(text.size() + 1);
    if (negative) {
      buffer.push_back('-');
    }
    buffer.push_back('0');
    buffer.append(text.data() + (negative ? 1 : 0), text.size() - (negative ? 1 : 0));
  }
  if (!buffer.empty()) {
    begin = buffer.data();
    end = begin + buffer.size();
  }
  auto [ptr, ec] = std::from_chars(begin, end, number, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(number)) {
    return false;
  }
  // The unit is what follows the number in `text` (the buffer, if used, is one longer).
  const auto consumed = static_cast<size_t>(ptr - begin) - (buffer.empty() ? 0 : 1);
  unit = text.substr(consumed);
  return true;
}

bool ParseNumber(std::string_view text, float& number) {
  std::string_view unit;
  return SplitNumber(text, number, unit) && unit.empty();
}

std::optional<Length> ParseLength(std::string_view text, bool percent, std::string* error) {
  float number = 0;
  std::string_view unit;
  if (!SplitNumber(text, number, unit)) {
    *error = Concat("'", text, "' is not a length");
    return std::nullopt;
  }
  if (unit == "px") {
    return Length::Pixels(number);
  }
  if (unit == "%") {
    if (!percent) {
      *error = "percent is not allowed here";
      return std::nullopt;
    }
    return Length::Percent(number);
  }
  if (unit.empty() && number == 0) {
    return Length::Pixels(0);
  }
  *error = Concat("'", text, "' needs a unit (px or %)");
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::optional<StyleColor> ParseHex(std::string_view hex) {
  std::array<float, 4> channels{0, 0, 0, 1};
  for (char c : hex) {
    if (HexDigit(c) < 0) {
      return std::nullopt;
    }
  }
  if (hex.size() == 3 || hex.size() == 4) {
    for (size_t i = 0; i < hex.size(); ++i) {
      channels[i] = static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f;
    }
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      channels[i] =
          static_cast<float>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
    }
  } else {
    return std::nullopt;
  }
  return StyleColor{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<StyleColor> ParseRgbFunction(std::string_view text) {
  const bool withAlpha = text.starts_with("rgba(");
  if (!withAlpha && !text.starts_with("rgb(")) {
    return std::nullopt;
  }
  if (text.back() != ')') {
    return std::nullopt;
  }
  std::string_view inner = text.substr(withAlpha ? 5 : 4);
  inner.remove_suffix(1);
  std::vector<std::string_view> args;
  size_t start = 0;
  for (size_t i = 0; i <= inner.size(); ++i) {
    if (i == inner.size() || inner[i] == ',') {
      args.push_back(CssSpace::Trim(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (args.size() != (withAlpha ? 4u : 3u)) {
    return std::nullopt;
  }
  std::array<float, 4> channels{0, 0, 0, 1};
  for (size_t i = 0; i < args.size(); ++i) {
    float number = 0;
    std::string_view unit;
    if (!SplitNumber(args[i], number, unit)) {
      return std::nullopt;
    }
    if (i < 3) {
      if (unit == "%") {
        number = number * 255.0f / 100.0f;
      } else if (!unit.empty()) {
        return std::nullopt;
      }
      channels[i] = std::clamp(number, 0.0f, 255.0f) / 255.0f;
    } else {
      if (unit == "%") {
        number /= 100.0f;
      } else if (!unit.empty()) {
        return std::nullopt;
      }
      channels[i] = std::clamp(number, 0.0f, 1.0f);
    }
  }
  return StyleColor{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<StyleValue> ParseByKind(StyleProperty property, std::string_view text,
                                      std::string* error) {
  const std::vector<std::string_view> parts = SplitSpaces(text);
  switch (KindOf(property)) {
    case Kind::Keyword: {
      for (const auto& [name, value] : *KeywordsOf(property)) {
        if (name == text) {
          return StyleKeyword{value};
        }
      }
      *error = "unknown keyword '" + std::string(text) + "'";
      return std::nullopt;
    }
    case Kind::Length: {
      if (text == "auto" && AllowsAuto(property)) {
        return Length::Auto();
      }
      if (text == "none" && IsMaxSize(property)) {
        return Length::Auto();
      }
      if (text == "normal" && property == StyleProperty::LetterSpacing) {
        return Length::Pixels(0);
      }
      if (parts.size() != 1) {
        *error = "expected one length";
        return std::nullopt;
      }
      auto length = ParseLength(text, AllowsPercent(property), error);
      if (!length) {
        return std::nullopt;
      }
      if (length->value < 0 && !AllowsNegative(property)) {
        *error = "negative value is not allowed";
        return std::nullopt;
      }
      return *length;
    }
    case Kind::Number: {
      float number = 0;
      if (!ParseNumber(text, number)) {
        *error = Concat("'", text, "' is not a number");
        return std::nullopt;
      }
      if (number < 0) {
        *error = "negative value is not allowed";
        return std::nullopt;
      }
      return number;
    }
    case Kind::Color: {
      if (auto color = StyleValueText::ParseColor(text)) {
        return *color;
      }
      *error = Concat("'", text, "' is not a colour");
      return std::nullopt;
    }
    case Kind::Translate: {
      if (text == "none") {
        return StyleTranslate{};
      }
      if (parts.empty() || parts.size() > 2) {
        *error = "expected one or two lengths";
        return std::nullopt;
      }
      StyleTranslate translate;
      auto x = ParseLength(parts[0], true, error);
      if (!x) {
        return std::nullopt;
      }
      translate.x = *x;
      if (parts.size() == 2) {
        auto y = ParseLength(parts[1], true, error);
        if (!y) {
          return std::nullopt;
        }
        translate.y = *y;
      }
      return translate;
    }
    case Kind::Scale: {
      if (text == "none") {
        return StyleScale{};
      }
      if (parts.empty() || parts.size() > 3) {
        *error = "expected one to three numbers";
        return std::nullopt;
      }
      std::array<float, 3> factors{1, 1, 1};
      for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParseNumber(parts[i], factors[i])) {
          *error = Concat("'", parts[i], "' is not a number");
          return std::nullopt;
        }
      }
      if (parts.size() == 1) {
        factors[1] = factors[0];
      }
      return StyleScale{factors[0], factors[1], factors[2]};
    }
    case Kind::Angle: {
      if (text == "none") {
        return StyleAngle{0};
      }
      float number = 0;
      std::string_view unit;
      if (!SplitNumber(text, number, unit)) {
        *error = Concat("'", text, "' is not an angle");
        return std::nullopt;
      }
      if (unit == "deg" || (unit.empty() && number == 0)) {
        return StyleAngle{number};
      }
      if (unit == "rad") {
        return StyleAngle{number * 180.0f / 3.14159265358979f};
      }
      if (unit == "turn") {
        return StyleAngle{number * 360.0f};
      }
      *error = Concat("'", text, "' needs an angle unit (deg, rad or turn)");
      return std::nullopt;
    }
    case Kind::Url: {
      if (text == "none") {
        return StyleUrl{};
      }
      if (text.starts_with("url(") && text.ends_with(")")) {
        std::string_view inner = CssSpace::Trim(text.substr(4, text.size() - 5));
        if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') &&
            inner.back() == inner.front()) {
          inner = inner.substr(1, inner.size() - 2);
        }
        return StyleUrl{std::string(inner)};
      }
      *error = "expected url(...) or none";
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string FormatLength(const Length& length, bool maxSize) {
  switch (length.unit) {
    case LengthUnit::Auto:
      return maxSize ? "none" : "auto";
    case LengthUnit::Pixel:
      return LogText(length.value) + "px";
    case LengthUnit::Percent:
      return LogText(length.value) + "%";
  }
  return "";
}

std::string FormatChannel(float channel) {
  // Channels print on the 0-255 scale CSS reads, to two decimals at most.
  const float scaled = std::round(channel * 255.0f * 100.0f) / 100.0f;
  return LogText(scaled);
}

}  // namespace

std::optional<StyleColor> StyleValueText::ParseColor(std::string_view text) {
  text = CssSpace::Trim(text);
  if (text.empty()) {
    return std::nullopt;
  }
  if (text.front() == '#') {
    return ParseHex(text.substr(1));
  }
  if (text.starts_with("rgb")) {
    return ParseRgbFunction(text);
  }
  static const std::vector<std::pair<std::string_view, StyleColor>> names{
      {"transparent", StyleColor::Clear()},
      {"white", StyleColor::White()},
      {"black", StyleColor::Black()},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 128.0f / 255.0f, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"gray", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
      {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
  };
  for (const auto& [name, color] : names) {
    if (name == text) {
      return color;
    }
  }
  return std::nullopt;
}

std::optional<StyleValue> StyleValueText::Parse(StyleProperty property, std::string_view text,
                                                std::string* error) {
  std::string ignored;
  if (error == nullptr) {
    error = &ignored;
  }
  text = CssSpace::Trim(text);
  if (text.empty()) {
    *error = "empty value";
    return std::nullopt;
  }
  return ParseByKind(property, text, error);
}

std::string StyleValueText::Format(StyleProperty property, const StyleValue& value) {
  if (const auto* keyword = std::get_if<StyleKeyword>(&value)) {
    if (const Keywords* keywords = KeywordsOf(property)) {
      for (const auto& [name, v] : *keywords) {
        if (v == keyword->value) {
          return std::string(name);
        }
      }
    }
    return LogText(static_cast<long long>(keyword->value));
  }
  if (const auto* length = std::get_if<Length>(&value)) {
    return FormatLength(*length, IsMaxSize(property));
  }
  if (const auto* number = std::get_if<float>(&value)) {
    return LogText(*number);
  }
  if (const auto* color = std::get_if<StyleColor>(&value)) {
    return "rgba(" + FormatChannel(color->r) + ", " + FormatChannel(color->g) + ", " +
           FormatChannel(color->b) + ", " + LogText(color->a) + ")";
  }
  if (const auto* translate = std::get_if<StyleTranslate>(&value)) {
    return FormatLength(translate->x, false) + " " + FormatLength(translate->y, false);
  }
  if (const auto* scale = std::get_if<StyleScale>(&value)) {
    return LogText(scale->x) + " " + LogText(scale->y) + " " + LogText(scale->z);
  }
  if (const auto* angle = std::get_if<StyleAngle>(&value)) {
    return LogText(angle->degrees) + "deg";
  }
  if (const auto* url = std::get_if<StyleUrl>(&value)) {
    return url->path.empty() ? "none" : "url(\"" + url->path + "\")";
  }
  return "";
}

}  // namespace platform
