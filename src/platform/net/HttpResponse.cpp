/*
 * Finds a header by scanning in order, so of repeated names the first one's value is returned.
 */
#include "platform/net/HttpResponse.h"

#include "platform/net/HttpHeaderRules.h"

namespace platform {

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (HttpHeaderRules::SameName(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace platform
