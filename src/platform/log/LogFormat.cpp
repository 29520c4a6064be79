/*
 * Copies the pattern to the output and puts an argument's text in place of each numbered
 * placeholder. Argument text is not scanned again, so an argument that holds "{0}" stays literal.
 */
#include "platform/log/LogFormat.h"

namespace platform {

std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '{') {
      size_t j = i + 1;
      size_t index = 0;
      bool digits = false;
      // At most nine digits are read, so index cannot overflow.
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 9) {
        index = index * 10 + static_cast<size_t>(pattern[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && j < pattern.size() && pattern[j] == '}' && index < args.size()) {
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    // Only the brace is copied here and scanning goes on right after it, so "{{0}}" gives the
    // argument in single braces.
    out += c;
    ++i;
  }
  return out;
}

}  // namespace platform
