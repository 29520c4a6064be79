/*
 * Converts plain numbers between CSS text and float; text that does not parse or lies below the
 * range gives nullopt and a message in the error.
 */
#include "platform/uitree/StyleNumberText.h"

#include "platform/log/LogValue.h"
#include "platform/uitree/CssMessage.h"
#include "platform/uitree/CssNumber.h"

namespace platform {

std::optional<float> StyleNumberText::Parse(std::string_view text, StyleRange range,
                                            std::string& error) {
  float number = 0;
  if (!CssNumber::Parse(text, number)) {
    error = CssMessage::Quoted(text, " is not a number");
    return std::nullopt;
  }
  if (number < range.min) {
    // With a least value of 0, -1 is reported as negative.
    error = number < 0 ? "negative value is not allowed" : "value is below the least allowed";
    return std::nullopt;
  }
  return number;
}

std::string StyleNumberText::Format(float number) {
  return LogText(number);
}

}  // namespace platform
