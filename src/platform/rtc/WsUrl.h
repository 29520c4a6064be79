#pragma once

#include <optional>
#include <string>

namespace platform::rtc {

// A room service address: ws://host:port/path (cleartext, this machine only) or wss://.
struct WsUrl {
  bool secure = false;
  std::string host;
  std::string port;
  std::string target = "/";

  // Nothing when the text is not such an address, or names cleartext to another machine.
  static std::optional<WsUrl> Parse(const std::string& text, std::string* why = nullptr);
};

}  // namespace platform::rtc
