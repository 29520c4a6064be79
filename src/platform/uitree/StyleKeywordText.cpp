/*
 * Maps keywords to integers and back by scanning the property's own list, where the first match
 * wins.
 */
#include "platform/uitree/StyleKeywordText.h"

#include "platform/log/LogValue.h"

namespace platform {

std::optional<StyleKeyword> StyleKeywordText::Parse(std::string_view text, Keywords keywords,
                                                    std::string& error) {
  for (const StyleKeywordName& keyword : keywords) {
    // Exact comparison: case and surrounding spaces matter.
    if (keyword.name == text) {
      return StyleKeyword{keyword.value};
    }
  }
  error = "unknown keyword '" + std::string(text) + "'";
  return std::nullopt;
}

std::string StyleKeywordText::Format(StyleKeyword value, Keywords keywords) {
  for (const StyleKeywordName& keyword : keywords) {
    // If two names share a value, the earlier one is printed.
    if (keyword.value == value.value) {
      return std::string(keyword.name);
    }
  }
  return LogText(static_cast<long long>(value.value));
}

}  // namespace platform
