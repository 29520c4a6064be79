#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What a room token grants: who may join which room of which application, until when.
struct RoomTokenClaims {
  std::string appId;
  std::string roomId;
  std::string userId;
  // Unix seconds.
  int64_t exp = 0;

  bool operator==(const RoomTokenClaims&) const = default;
};

}  // namespace platform
