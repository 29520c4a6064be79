/*
 * Cuts style-sheet text into trimmed pieces or words without copying: results are views into the
 * caller's characters, which must outlive them. Blank text gives an empty view or an empty list.
 */
#include "platform/uitree/CssSpace.h"

namespace platform {

std::string_view CssSpace::Trim(std::string_view text) {
  while (!text.empty() && Is(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && Is(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string_view> CssSpace::Split(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Is(text[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < text.size() && !Is(text[i])) {
      ++i;
    }
    // False after trailing white space, which would otherwise add an empty last word.
    if (i > start) {
      words.push_back(text.substr(start, i - start));
    }
  }
  return words;
}

}  // namespace platform
