#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Where a rule counts characters, it counts UTF-16 code units: a character outside the Basic
// Multilingual Plane counts two. Text is stored as UTF-8; these convert where a rule needs it.
class Utf16 {
 public:
  static size_t Length(std::string_view utf8);
  static std::u16string FromUtf8(std::string_view utf8);
  static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace platform
