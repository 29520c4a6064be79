#include "platform/text/UnicodeText.h"

#include <cstdint>

#include "platform/text/Utf16.h"
#include "platform/text/Utf8.h"

namespace platform {

bool UnicodeText::IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

std::string UnicodeText::Trim(std::string_view text) {
  // White space is all in the Basic Multilingual Plane, so code units suffice.
  const std::u16string units = Utf16::FromUtf8(text);
  size_t begin = 0;
  size_t end = units.size();
  while (begin < end && IsWhiteSpace(units[begin])) {
    ++begin;
  }
  while (end > begin && IsWhiteSpace(units[end - 1])) {
    --end;
  }
  if (begin == 0 && end == units.size()) {
    return std::string(text);
  }
  return Utf16::ToUtf8(std::u16string_view(units).substr(begin, end - begin));
}

bool UnicodeText::IsNullOrWhiteSpace(std::string_view text) {
  // Walked in place: white space is all in the Basic Multilingual Plane, so a code point outside
  // it (or a byte that is not UTF-8) is not white space.
  size_t at = 0;
  while (at < text.size()) {
    const char32_t cp = Utf8::Next(text, at);
    if (cp > 0xFFFF || !IsWhiteSpace(static_cast<char16_t>(cp))) {
      return false;
    }
  }
  return true;
}

bool UnicodeText::IsAbsentOrWhiteSpace(const std::optional<std::string>& text) {
  return !text || IsNullOrWhiteSpace(std::string_view(*text));
}

std::optional<int> UnicodeText::ParseInt(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) {
    return std::nullopt;
  }
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) {
      return std::nullopt;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > INT32_MAX || value < INT32_MIN) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace platform
