/*
 * Converts angles between style text and degrees, the one unit stored. Parsing writes the error
 * only when it fails, and formatting always prints deg, whatever unit was read.
 */
#include "platform/uitree/StyleAngleText.h"

#include "platform/log/LogValue.h"
#include "platform/uitree/CssMessage.h"
#include "platform/uitree/CssNumber.h"

namespace platform {

std::optional<StyleAngle> StyleAngleText::Parse(std::string_view text, std::string& error) {
  if (text == "none") {
    return StyleAngle{0};
  }
  float number = 0;
  std::string_view unit;
  if (!CssNumber::Split(text, number, unit)) {
    error = CssMessage::Quoted(text, " is not an angle");
    return std::nullopt;
  }
  // A number without a unit passes only when it is 0.
  if (unit == "deg" || (unit.empty() && number == 0)) {
    return StyleAngle{number};
  }
  if (unit == "rad") {
    return StyleAngle{number * 180.0f / 3.14159265358979f};
  }
  if (unit == "turn") {
    // A quarter turn, 0.25turn, becomes 90 degrees.
    return StyleAngle{number * 360.0f};
  }
  error = CssMessage::Quoted(text, " needs an angle unit (deg, rad or turn)");
  return std::nullopt;
}

std::string StyleAngleText::Format(StyleAngle angle) {
  return LogText(angle.degrees) + "deg";
}

}  // namespace platform
