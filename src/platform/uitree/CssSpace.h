#pragma once

#include <string_view>
#include <vector>

namespace platform {

// White space of the style-sheet syntax (space, tab, line feed, carriage return, form feed), one
// definition for selectors, declarations and values alike.
class CssSpace {
 public:
  static bool Is(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
  static std::string_view Trim(std::string_view text);
  // The words between runs of white space.
  static std::vector<std::string_view> Split(std::string_view text);
};

}  // namespace platform
