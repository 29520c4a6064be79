#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a header may contain: a name of token characters and a value of visible characters,
// spaces and tabs (bytes from 0x80 as they are), so a value can never smuggle a second header or a
// second request onto the wire nor reach a server's log as a control sequence; and no longer than
// servers commonly take in one header.
class HttpHeaderRules {
 public:
  static constexpr size_t kMaxValueBytes = 8 * 1024;

  // Why the header cannot be sent, or nothing when it can.
  static std::optional<std::string> Problem(std::string_view name, std::string_view value);
  // Header names are compared ignoring ASCII case.
  static bool SameName(std::string_view a, std::string_view b);
};

}  // namespace platform
