/*
 * Converts between UTF-8 and UTF-16 and counts UTF-16 units, decoding through Utf8::Next, so
 * malformed input yields U+FFFD instead of an error.
 */
#include "platform/text/Utf16.h"

#include "platform/text/Utf8.h"

namespace platform {

size_t Utf16::Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    units += Utf8::Next(utf8, i) >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::u16string Utf16::FromUtf8(std::string_view utf8) {
  std::u16string out;
  // The byte count is an upper bound: no UTF-8 sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = Utf8::Next(utf8, i);
    if (cp >= 0x10000) {
      // The 20 bits left are split into two halves of ten. U+1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00.
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16::ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    Utf8::Append(cp, out);
  }
  return out;
}

}  // namespace platform
