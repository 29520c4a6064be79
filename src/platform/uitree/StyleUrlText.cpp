/*
 * Converts an image reference between its text and a path, with an empty path standing for none in
 * both directions.
 */
#include "platform/uitree/StyleUrlText.h"

#include "platform/uitree/CssSpace.h"

namespace platform {

std::optional<StyleUrl> StyleUrlText::Parse(std::string_view text, std::string& error) {
  if (text == "none") {
    return StyleUrl{};
  }
  if (text.starts_with("url(") && text.ends_with(")")) {
    // The two checks guarantee five characters, so the length can't wrap. For url("a.png") it is
    // 12 - 5 = 7, the path with its quotes.
    std::string_view inner = CssSpace::Trim(text.substr(4, text.size() - 5));
    // The size check keeps a lone quote from counting as both ends.
    if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') &&
        inner.back() == inner.front()) {
      inner = inner.substr(1, inner.size() - 2);
    }
    return StyleUrl{std::string(inner)};
  }
  error = "expected url(...) or none";
  return std::nullopt;
}

std::string StyleUrlText::Format(const StyleUrl& url) {
  return url.path.empty() ? "none" : "url(\"" + url.path + "\")";
}

}  // namespace platform
