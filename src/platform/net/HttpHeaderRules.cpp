/*
 * Checks a header field before it is put on the wire and compares field names. The check goes name
 * first, then the value's bytes, then its length, and the first fault found becomes the message.
 */
#include "platform/net/HttpHeaderRules.h"

#include <strings.h>

#include <cctype>

namespace platform {

namespace {

bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c) != 0) {
    return true;
  }
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> HttpHeaderRules::Problem(std::string_view name, std::string_view value) {
  if (name.empty()) {
    return "The header name is empty";
  }
  for (const char c : name) {
    // The cast matters: isalnum is undefined for a negative char other than EOF.
    if (!IsTokenChar(static_cast<unsigned char>(c))) {
      return "The header name '" + std::string(name) + "' contains an invalid character";
    }
  }
  for (const char c : value) {
    if (c == '\r' || c == '\n') {
      return "The value of header '" + std::string(name) + "' contains a line break";
    }
    // Unsigned, so that a UTF-8 byte such as 0xC3 counts as 195 and passes; as a signed char it
    // would be -61 and fall below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      return "The value of header '" + std::string(name) +
             "' contains a control character, which a header cannot carry";
    }
  }
  // Exactly 8192 bytes still pass.
  if (value.size() > kMaxValueBytes) {
    return "The value of header '" + std::string(name) + "' is longer than " +
           std::to_string(kMaxValueBytes) + " bytes";
  }
  return std::nullopt;
}

bool HttpHeaderRules::SameName(std::string_view a, std::string_view b) {
  // Equal sizes come first: comparing six characters alone would match "Accept" with
  // "Accept-Language", and the views need not end in a null.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform
