#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a header may contain: a name of token characters and a value without line breaks, so a
// value can never smuggle a second header or a second request onto the wire.
class HttpHeaderRules {
 public:
  // Why the header cannot be sent, or nothing when it can.
  static std::optional<std::string> Problem(std::string_view name, std::string_view value);
  // Header names are compared ignoring ASCII case.
  static bool SameName(std::string_view a, std::string_view b);
};

}  // namespace platform
