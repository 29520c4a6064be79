// The room token check: any text as a token (decoded, and verified with the service's key), and
// claims of any bytes signed and verified again, which must give them back when they are UTF-8
// (other bytes are signed as U+FFFD).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/rtc/RoomToken.h"

namespace {

constexpr std::string_view kKey = "fuzz-room-key";

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

bool IsUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)platform::RoomToken::Decode(text);
  (void)platform::RoomToken::Verify(text, kKey);

  const auto parts = Split(text, '\0');
  if (parts.size() == 4 && parts[3].size() == sizeof(int64_t)) {
    platform::RoomTokenClaims claims{parts[0], parts[1], parts[2], 0};
    std::memcpy(&claims.exp, parts[3].data(), sizeof(int64_t));
    const std::string token = platform::RoomToken::Sign(claims, kKey);
    const auto verified = platform::RoomToken::Verify(token, kKey);
    const bool utf8 = IsUtf8(claims.appId) && IsUtf8(claims.roomId) && IsUtf8(claims.userId);
    if (!verified || (utf8 && !(*verified == claims))) {
      std::abort();
    }
    if (platform::RoomToken::Verify(token, "another key")) {
      std::abort();
    }
  }
  return 0;
}
