#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtc/RoomTokenClaims.h"

namespace platform {

// A room token: the base64url text (no padding) of the compact JSON
// {"app_id":…,"room_id":…,"user_id":…,"exp":…} (ids as strings, exp in Unix seconds), a ".", and
// the lowercase hex HMAC-SHA256 of that base64url text. Only the servers hold the key; a client
// can read the claims but not check the signature.
class RoomToken {
 public:
  // Bytes of an id that are not UTF-8 are signed as U+FFFD.
  static std::string Sign(const RoomTokenClaims& claims, std::string_view key);
  // The claims, when the token is well formed; the signature is not checked.
  static std::optional<RoomTokenClaims> Decode(std::string_view token);
  // The claims, when the token is well formed and signed with `key`.
  static std::optional<RoomTokenClaims> Verify(std::string_view token, std::string_view key);

  // The key of this process's room services: the bytes of COMPANION_ROOM_SECRET as they are, or,
  // when it is unset, random bytes made once per run, so that a backend and a room server in one
  // process agree.
  static const std::string& ProcessKey();
};

}  // namespace platform
