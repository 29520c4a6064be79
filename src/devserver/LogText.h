#pragma once

#include <string>
#include <string_view>

namespace devserver {

// Log lines hold text from requests (paths, phone numbers), so whatever a request sends must
// stay on its own line and cannot move a terminal's cursor.
class LogText {
 public:
  // Control characters (below 0x20, 0x7F, and U+0080 to U+009F in UTF-8) as C-style escapes;
  // a backslash doubles, so the escaped text reads back unambiguously.
  static std::string Escaped(std::string_view text);
};

}  // namespace devserver
