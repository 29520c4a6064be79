#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text rules of the app's platform: white space is Unicode White_Space (the ideographic space a
// Chinese keyboard types among it); whole numbers are an optional sign and ASCII digits within
// the signed 32-bit range.
class UnicodeText {
 public:
  static bool IsWhiteSpace(char32_t cp);
  static std::string Trim(std::string_view text);
  static bool IsNullOrWhiteSpace(std::string_view text);
  static bool IsAbsentOrWhiteSpace(const std::optional<std::string>& text);
  static std::optional<int> ParseInt(std::string_view text);
};

}  // namespace platform
