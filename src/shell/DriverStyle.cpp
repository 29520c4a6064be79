#include "shell/DriverStyle.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/uitree/Element.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleValueText.h"

namespace shell {

namespace {

using Json = nlohmann::ordered_json;
using platform::Length;
using platform::LengthUnit;
using platform::StyleProperty;

Json LengthValue(StyleProperty property, const Length& length) {
  if (length.unit == LengthUnit::Pixel) {
    return DriverStyle::Number(length.value);
  }
  // Percentages and auto read as CSS does.
  return platform::StyleValueText::Format(property, length);
}

Json Value(StyleProperty property, const platform::StyleValue& value) {
  if (const auto* length = std::get_if<Length>(&value)) {
    return LengthValue(property, *length);
  }
  if (const auto* number = std::get_if<float>(&value)) {
    return DriverStyle::Number(*number);
  }
  if (const auto* c = std::get_if<platform::StyleColor>(&value)) {
    return Json::array({DriverStyle::Number(c->r), DriverStyle::Number(c->g),
                        DriverStyle::Number(c->b), DriverStyle::Number(c->a)});
  }
  if (const auto* t = std::get_if<platform::StyleTranslate>(&value)) {
    return Json::array({LengthValue(property, t->x), LengthValue(property, t->y)});
  }
  if (const auto* s = std::get_if<platform::StyleScale>(&value)) {
    return Json::array(
        {DriverStyle::Number(s->x), DriverStyle::Number(s->y), DriverStyle::Number(s->z)});
  }
  if (const auto* angle = std::get_if<platform::StyleAngle>(&value)) {
    return DriverStyle::Number(angle->degrees);
  }
  // Keywords and image references.
  return platform::StyleValueText::Format(property, value);
}

}  // namespace

Json DriverStyle::Number(float value) {
  if (!std::isfinite(value)) {
    return nullptr;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  const double widened = std::strtod(buffer, nullptr);
  if (std::trunc(widened) == widened && std::abs(widened) < 1e15) {
    return static_cast<int64_t>(widened);
  }
  return widened;
}

Json DriverStyle::Inline(const platform::Element& element) {
  Json style = Json::object();
  for (const auto& [property, value] : element.Style().Entries()) {
    style[std::string(platform::StylePropertyInfo::CssName(property))] = Value(property, value);
  }
  return style;
}

}  // namespace shell
