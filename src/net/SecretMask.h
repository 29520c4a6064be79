#pragma once

#include <string>
#include <string_view>

namespace app {

// Text of a request or answer body fit for a log line or a failure message. The values of the
// members that carry credentials (access_token, refresh_token, token, rtc_token,
// verification_code) become "***" wherever such a member appears, at any depth, whether the text
// is valid JSON or not (cut short, with trailing bytes, raw control characters, member names
// behind escapes); a "Bearer" credential in any text becomes "Bearer ***". Everything else stays
// as it is. The text is read in one pass without recursion, however deeply it nests.
class SecretMask {
 public:
  static std::string Apply(std::string_view body);
  // Whether `member` (decoded) names a credential.
  static bool IsSecretMember(std::string_view member);
};

}  // namespace app
