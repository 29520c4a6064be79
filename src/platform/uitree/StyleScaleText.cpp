/*
 * Reads and prints scale factors. Text splits into one to three numbers, and one bad part rejects
 * the whole value.
 */
#include "platform/uitree/StyleScaleText.h"

#include <array>

#include "platform/log/LogValue.h"
#include "platform/uitree/CssMessage.h"
#include "platform/uitree/CssNumber.h"
#include "platform/uitree/CssSpace.h"

namespace platform {

std::optional<StyleScale> StyleScaleText::Parse(std::string_view text, std::string& error) {
  if (text == "none") {
    return StyleScale{};
  }
  const std::vector<std::string_view> parts = CssSpace::Split(text);
  if (parts.empty() || parts.size() > 3) {
    error = "expected one to three numbers";
    return std::nullopt;
  }
  // Factors not given stay 1: "2 3" gives 2, 3, 1.
  std::array<float, 3> factors{1, 1, 1};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!CssNumber::Parse(parts[i], factors[i])) {
      error = CssMessage::Quoted(parts[i], " is not a number");
      return std::nullopt;
    }
  }
  // A single number covers x and y but not z: "2" gives 2, 2, 1.
  if (parts.size() == 1) {
    factors[1] = factors[0];
  }
  return StyleScale{factors[0], factors[1], factors[2]};
}

// Writes three numbers even for the value "none" gives.
std::string StyleScaleText::Format(const StyleScale& scale) {
  return LogText(scale.x) + " " + LogText(scale.y) + " " + LogText(scale.z);
}

}  // namespace platform
