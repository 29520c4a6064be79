#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Which addresses the browser may be handed: https only, with a host and no user part, printable
// ASCII without spaces, quotes, backslashes or angle brackets, at most kMaxLength bytes. Anything
// else (file:, javascript:, data:, custom schemes, text made to look like an address) may start
// a program or read a local file, and the app never needs it.
class BrowserUrl {
 public:
  static constexpr size_t kMaxLength = 2048;

  // Why `url` may not be opened, or nothing when it may.
  static std::optional<std::string> Problem(std::string_view url);
};

}  // namespace platform
