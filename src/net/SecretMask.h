#pragma once

#include <string>
#include <string_view>

namespace app {

// Text of a request or answer body fit for a log line or a failure message: in JSON, the values
// of the members that carry credentials (access_token, refresh_token, token, rtc_token,
// verification_code), at any depth, become "***". A body that is not JSON is returned as it is.
class SecretMask {
 public:
  static std::string Apply(std::string_view body);
};

}  // namespace app
