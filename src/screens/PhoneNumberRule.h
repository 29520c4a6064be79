#pragma once

#include <string_view>

namespace app {

// The one rule for a phone number, shared by the get-code and the login button: the trimmed
// text is exactly 11 characters, counted as UTF-16 code units. Digits and prefix are the
// backend's business.
class PhoneNumberRule {
 public:
  static constexpr size_t kLength = 11;

  static bool IsValid(std::string_view trimmedPhone);
};

}  // namespace app
