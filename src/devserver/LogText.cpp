/*
 * Escapes text for one log line in a single pass, looking one byte ahead for control characters
 * that take two bytes in UTF-8.
 */
#include "devserver/LogText.h"

#include <cstdio>

namespace devserver {

std::string LogText::Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The 0 after the last byte lies outside 0x80 to 0x9f, so a final 0xc2 is copied unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char code[8];
    if (byte == '\\') {
      escaped += "\\\\";
    } else if (byte == '\n') {
      escaped += "\\n";
    } else if (byte == '\r') {
      escaped += "\\r";
    } else if (byte == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      escaped += code;
    } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
      // C1 controls: some terminals act on U+009B as on ESC [.
      std::snprintf(code, sizeof code, "\\u%04x", next);
      escaped += code;
      ++i;
    } else {
      escaped += static_cast<char>(byte);
    }
  }
  return escaped;
}

}  // namespace devserver
