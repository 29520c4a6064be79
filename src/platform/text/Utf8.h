#pragma once

#include <string>
#include <string_view>

namespace platform {

class Utf8 {
 public:
  // Decodes the code point at `i` and moves past it; a malformed byte decodes as U+FFFD and
  // counts one byte.
  static char32_t Next(std::string_view text, size_t& i);
  static void Append(char32_t codePoint, std::string& out);
  // The text without its last code point (a backspace); continuation bytes with no lead go
  // one at a time.
  static std::string WithoutLast(std::string_view text);
};

}  // namespace platform
