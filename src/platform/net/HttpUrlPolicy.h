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
  // Whether a request to `url` may go through a proxy the environment names: only https to
  // another machine, so cleartext and the local backend's traffic never leave through one.
  static bool MayUseProxy(const std::string& url);
  // Hosts that never go through a proxy, whatever the environment says, in libcurl's list form.
  static std::string NoProxyHosts();
  // 127.0.0.0/8, ::1 and localhost. `host` may carry the brackets of an IPv6 literal.
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace platform
