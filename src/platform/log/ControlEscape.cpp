/*
 * Scans the text once and hands it back as it came when nothing in it needs an escape; otherwise a
 * second pass builds the escaped copy. Both passes use the same IsControl and IsC1 tests, so a
 * byte class added to one must be added to the other.
 */
#include "platform/log/ControlEscape.h"

#include <cstdio>
#include <string_view>

namespace platform {

namespace {

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

// A lone C2 at the very end is no C1 character; the size test keeps the second byte's read inside
// the text.
bool IsC1(std::string_view text, size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

}  // namespace

std::string ControlEscape::Apply(std::string text, Backslash backslash) {
  const bool doubled = backslash == Backslash::Doubled;
  const auto clean = [&] {
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsControl(static_cast<unsigned char>(text[i])) || IsC1(text, i) ||
          (doubled && text[i] == '\\')) {
        return false;
      }
    }
    return true;
  };
  if (clean()) {
    return text;
  }
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char code[8];
    if (doubled && byte == '\\') {
      escaped += "\\\\";
    } else if (byte == '\n') {
      escaped += "\\n";
    } else if (byte == '\r') {
      escaped += "\\r";
    } else if (byte == '\t') {
      escaped += "\\t";
    } else if (IsControl(byte)) {
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      escaped += code;
    } else if (IsC1(text, i)) {
      // Some terminals act on U+009B as on ESC [.
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      escaped += code;
      // The second byte belongs to the same character and is already written.
      ++i;
    } else {
      escaped += static_cast<char>(byte);
    }
  }
  return escaped;
}

}  // namespace platform
