/*
 * Turns the style entries set on an element into JSON for the driver. Inline walks the entries,
 * and Value picks a shape from the property's kind: numbers or arrays where the stored value has
 * the expected type, CSS text otherwise. Number is the common path for floats, so they come out in
 * the same short form wherever they appear.
 */
#include "shell/DriverStyle.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/uitree/Element.h"
#include "platform/uitree/StyleLengthText.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleValueText.h"

namespace shell {

namespace {

using Json = nlohmann::ordered_json;
using platform::Length;
using platform::LengthUnit;
using platform::StyleProperty;
using platform::StyleValueKind;

// Pixels as numbers; percentages and auto read as CSS does.
Json LengthValue(const Length& length) {
  if (length.unit == LengthUnit::Pixel) {
    return DriverStyle::Number(length.value);
  }
  return platform::StyleLengthText::Format(length);
}

// Each axis is shaped on its own, so a pair can mix forms, such as [12, "50%"].
Json Pair(const Length& x, const Length& y) {
  return Json::array({LengthValue(x), LengthValue(y)});
}

// The shape follows the property's value kind.
Json Value(StyleProperty property, const platform::StyleValue& value) {
  const platform::StylePropertyDescriptor& row = platform::StylePropertyInfo::Of(property);
  switch (row.kind) {
    case StyleValueKind::Length:
      // The kind says what a property normally holds, but the variant may hold something else. A
      // failed match, or an auto length, breaks out of the switch and is written as text at the
      // end.
      if (const auto* length = std::get_if<Length>(&value); length && !length->IsAuto()) {
        return LengthValue(*length);
      }
      break;
    case StyleValueKind::Number:
      if (const auto* number = std::get_if<float>(&value)) {
        return DriverStyle::Number(*number);
      }
      break;
    case StyleValueKind::Color:
      if (const auto* c = std::get_if<platform::StyleColor>(&value)) {
        return Json::array({DriverStyle::Number(c->r), DriverStyle::Number(c->g),
                            DriverStyle::Number(c->b), DriverStyle::Number(c->a)});
      }
      break;
    case StyleValueKind::Translate:
      if (const auto* t = std::get_if<platform::StyleTranslate>(&value)) {
        return Pair(t->x, t->y);
      }
      break;
    case StyleValueKind::Origin:
      if (const auto* o = std::get_if<platform::StyleOrigin>(&value)) {
        return Pair(o->x, o->y);
      }
      break;
    case StyleValueKind::Scale:
      if (const auto* s = std::get_if<platform::StyleScale>(&value)) {
        return Json::array(
            {DriverStyle::Number(s->x), DriverStyle::Number(s->y), DriverStyle::Number(s->z)});
      }
      break;
    case StyleValueKind::Angle:
      if (const auto* angle = std::get_if<platform::StyleAngle>(&value)) {
        return DriverStyle::Number(angle->degrees);
      }
      break;
    case StyleValueKind::Keyword:
    case StyleValueKind::Url:
      break;
  }
  // Keywords, image references and the lengths' words as their CSS text.
  return platform::StyleValueText::Format(property, value);
}

}  // namespace

Json DriverStyle::Number(float value) {
  // JSON has no way to write NaN or an infinity.
  if (!std::isfinite(value)) {
    return nullptr;
  }
  // The shortest form of a float takes far fewer than 32 characters, which leaves room for the
  // terminator that strtod needs.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  const double widened = std::strtod(buffer, nullptr);
  // Whole values are answered as integers, so 12.0f gives 12 and not 12.0. The bound keeps the
  // cast well inside int64_t; larger values stay doubles.
  if (std::trunc(widened) == widened && std::abs(widened) < 1e15) {
    return static_cast<int64_t>(widened);
  }
  return widened;
}

Json DriverStyle::Inline(const platform::Element& element) {
  Json style = Json::object();
  // The ordered JSON type keeps insertion order, so properties are answered in the order of the
  // entries.
  for (const auto& [property, value] : element.Style().Entries()) {
    style[std::string(platform::StylePropertyInfo::CssName(property))] = Value(property, value);
  }
  return style;
}

}  // namespace shell
