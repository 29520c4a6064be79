/*
 * Converts a translate value between its text and its pair of lengths, leaving each length to
 * StyleLengthText.
 */
#include "platform/uitree/StyleTranslateText.h"

#include "platform/uitree/CssSpace.h"
#include "platform/uitree/StyleLengthText.h"

namespace platform {

std::optional<StyleTranslate> StyleTranslateText::Parse(std::string_view text, std::string& error) {
  if (text == "none") {
    return StyleTranslate{};
  }
  const std::vector<std::string_view> parts = CssSpace::Split(text);
  if (parts.empty() || parts.size() > 2) {
    error = "expected one or two lengths";
    return std::nullopt;
  }
  StyleTranslate translate;
  auto x = StyleLengthText::ParseOne(parts[0], true, error);
  if (!x) {
    return std::nullopt;
  }
  translate.x = *x;
  // With one length, y keeps its default of zero pixels: "10px" shifts by 10 along x only.
  if (parts.size() == 2) {
    auto y = StyleLengthText::ParseOne(parts[1], true, error);
    if (!y) {
      return std::nullopt;
    }
    translate.y = *y;
  }
  return translate;
}

// Writes both lengths even for a zero shift, so "none" does not come back as that word.
std::string StyleTranslateText::Format(const StyleTranslate& translate) {
  return StyleLengthText::Format(translate.x) + " " + StyleLengthText::Format(translate.y);
}

}  // namespace platform
