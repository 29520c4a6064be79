/*
 * Parses and prints single lengths under a property's rules, which say whether percent, negative
 * values and a special word are accepted. Parse checks the word and the count, leaves number and
 * unit to ParseOne, and then checks the sign.
 */
#include "platform/uitree/StyleLengthText.h"

#include "platform/log/LogValue.h"
#include "platform/uitree/CssMessage.h"
#include "platform/uitree/CssNumber.h"
#include "platform/uitree/CssSpace.h"

namespace platform {

std::optional<Length> StyleLengthText::ParseOne(std::string_view text, bool percent,
                                                std::string& error) {
  float number = 0;
  std::string_view unit;
  if (!CssNumber::Split(text, number, unit)) {
    error = CssMessage::Quoted(text, " is not a length");
    return std::nullopt;
  }
  if (unit == "px") {
    return Length::Pixels(number);
  }
  if (unit == "%") {
    if (!percent) {
      error = "percent is not allowed here";
      return std::nullopt;
    }
    return Length::Percent(number);
  }
  // Only zero may omit its unit: 0 is accepted, 5 is not.
  if (unit.empty() && number == 0) {
    return Length::Pixels(0);
  }
  error = CssMessage::Quoted(text, " needs a unit (px or %)");
  return std::nullopt;
}

std::optional<Length> StyleLengthText::Parse(std::string_view text, const StyleLengthRules& rules,
                                             std::string& error) {
  // Tested first, so the word's value bypasses the percent and sign rules.
  if (!rules.word.empty() && text == rules.word) {
    return rules.wordValue;
  }
  // Gives "1px 2px" a clearer error than a bad unit would.
  if (CssSpace::Split(text).size() != 1) {
    error = "expected one length";
    return std::nullopt;
  }
  auto length = ParseOne(text, rules.percent, error);
  // An empty result skips this check and keeps ParseOne's error.
  if (length && length->value < 0 && !rules.negative) {
    error = "negative value is not allowed";
    return std::nullopt;
  }
  return length;
}

std::string StyleLengthText::Format(const Length& length, const StyleLengthRules& rules) {
  switch (length.unit) {
    case LengthUnit::Auto:
      // The word is printed only if it stands for auto; otherwise auto prints as itself.
      return !rules.word.empty() && rules.wordValue.IsAuto() ? std::string(rules.word) : "auto";
    case LengthUnit::Pixel:
      return LogText(length.value) + "px";
    case LengthUnit::Percent:
      return LogText(length.value) + "%";
  }
  return "";
}

}  // namespace platform
