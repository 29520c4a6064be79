/*
 * Tests an address step by step and returns the first objection, or nothing; the length test comes
 * first and bounds the scan.
 */
#include "platform/os/BrowserUrl.h"

#include <strings.h>

namespace platform {

std::optional<std::string> BrowserUrl::Problem(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() > kMaxLength) {
    return "longer than " + std::to_string(kMaxLength) + " bytes";
  }
  for (const char c : url) {
    // Unsigned, so bytes from 0x80 up are refused even where char is signed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' ||
        c == '<' || c == '>') {
      return "holds a character an address may not carry here";
    }
  }
  if (url.size() < kScheme.size() ||
      ::strncasecmp(url.data(), kScheme.data(), kScheme.size()) != 0) {
    return "not an https address";
  }
  const std::string_view rest = url.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) {
    return "names a user";
  }
  if (authority.empty() || authority.front() == ':') {
    return "names no host";
  }
  return std::nullopt;
}

}  // namespace platform
