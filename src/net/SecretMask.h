#pragma once

#include <string>
#include <string_view>

namespace app {

// Text of a request or answer body fit for a log line or a failure message. The values of the
// members that carry credentials (access_token, refresh_token, token, rtc_token,
// verification_code, in any letter case and with or without underscores: "accessToken",
// "RTC_TOKEN") become "***" wherever such a member appears, at any depth, whether the text is
// valid JSON or not (cut short, with trailing bytes, raw control characters, member names behind
// escapes); a "Bearer" credential in any text becomes "Bearer ***". Each value so found (of at
// least 8 bytes) is also cut out wherever else it, or a piece of 8 bytes of it, appears in the
// text (a message that quotes the token). Everything else stays as it is. The text is read in
// one pass without recursion, however deeply it nests, and once more for the values found.
class SecretMask {
 public:
  static std::string Apply(std::string_view body);
  // Outside text as the screen and the driver show it, and the log writes it: masked as above,
  // and no piece of a secret in force (Logger::Redact). A token the agent repeats is not
  // meant for the person, and a screenshot must never carry one.
  static std::string Shown(std::string_view text);
  // False when Apply would leave `text` as it is for certain, found in one quick look: no
  // "bearer", and no credential member name (nor a backslash that could hide one).
  static bool MayHoldSecrets(std::string_view text);
  // Whether `member` (decoded) names a credential, letter case and underscores aside.
  static bool IsSecretMember(std::string_view member);
};

}  // namespace app
