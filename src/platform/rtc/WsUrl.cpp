/*
 * Splits a room service address into scheme, host, port and path with plain string searches, and
 * refuses what does not fit with a reason for the user. The scheme is matched in lower case, and
 * the rule on cleartext comes last because it needs the finished host.
 */
#include "platform/rtc/WsUrl.h"

#include "platform/net/HttpUrlPolicy.h"

namespace platform::rtc {

std::optional<WsUrl> WsUrl::Parse(const std::string& text, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<WsUrl> {
    if (why != nullptr) {
      *why = reason;
    }
    return std::nullopt;
  };
  WsUrl url;
  std::string rest;
  if (text.rfind("ws://", 0) == 0) {
    rest = text.substr(5);
  } else if (text.rfind("wss://", 0) == 0) {
    url.secure = true;
    rest = text.substr(6);
  } else {
    return fail("a room service address starts with ws:// or wss://");
  }
  // Without a slash the whole rest is the authority and the target stays "/".
  const auto slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) {
    url.target = rest.substr(slash);
  }
  // Just the authority is searched, so an @ in the path is allowed.
  if (authority.find('@') != std::string::npos) {
    return fail("a room service address carries no user name");
  }
  std::string host = authority;
  std::string port = url.secure ? "443" : "80";
  // IPv6 addresses contain colons and therefore stand in brackets: "[::1]:8080" gives host "::1"
  // and port "8080", and "[::1]" keeps the default port.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) {
      return fail("malformed host");
    }
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        return fail("malformed port");
      }
      port = authority.substr(close + 2);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // This also catches an empty authority and a colon with no port after it.
  if (host.empty() || port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos) {
    return fail("malformed host or port");
  }
  if (!url.secure && !HttpUrlPolicy::IsLoopbackHost(host)) {
    return fail("cleartext room connections go only to this machine, not to " + host);
  }
  url.host = host;
  url.port = port;
  return url;
}

}  // namespace platform::rtc
