#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the client may send: https anywhere, cleartext http only to this machine, so a token
// never crosses a network unencrypted.
class HttpUrlPolicy {
 public:
  // Why a request to `url` is refused, or nothing when it may go.
  static std::optional<std::string> Refusal(const std::string& url);
  // The same for a redirect from `from` to `location`, which may be relative.
  static std::optional<std::string> RedirectRefusal(const std::string& from,
                                                    const std::string& location);
  // 127.0.0.0/8, ::1 and localhost. `host` may carry the brackets of an IPv6 literal.
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace platform
