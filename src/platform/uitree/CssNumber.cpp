#include "platform/uitree/CssNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

bool CssNumber::Split(std::string_view text, float& number, std::string_view& unit) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars rejects a leading '.', which CSS allows.
  std::string buffer;
  const bool negative = !text.empty() && text.front() == '-';
  if (text.size() > (negative ? 1u : 0u) && text[negative ? 1 : 0] == '.') {
    buffer.reserve(text.size() + 1);
    if (negative) {
      buffer.push_back('-');
    }
    buffer.push_back('0');
    buffer.append(text.data() + (negative ? 1 : 0), text.size() - (negative ? 1 : 0));
  }
  if (!buffer.empty()) {
    begin = buffer.data();
    end = begin + buffer.size();
  }
  auto [ptr, ec] = std::from_chars(begin, end, number, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(number)) {
    return false;
  }
  // The unit is what follows the number in `text` (the buffer, if used, is one longer).
  const auto consumed = static_cast<size_t>(ptr - begin) - (buffer.empty() ? 0 : 1);
  unit = text.substr(consumed);
  return true;
}

bool CssNumber::Parse(std::string_view text, float& number) {
  std::string_view unit;
  return Split(text, number, unit) && unit.empty();
}

}  // namespace platform
