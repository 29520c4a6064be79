#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What GET /api/rtc/create_connection grants: the room to join, as whom, and the token for it.
struct RoomParameters {
  std::string app_id{};
  std::string room_id{};
  std::string user_id{};
  std::string rtc_token{};
  // Read, never acted on: nothing renews the room token.
  int64_t rtc_token_expire_time{};

  // The parameters when the answer is an object with `success` true and a `data` object holding
  // all five members; `room_id` and `user_id` may also be non-negative JSON integers (their decimal
  // text). A member of another kind counts as missing. Never throws, whatever the text.
  static std::optional<RoomParameters> FromAnswer(std::string_view body);
};

}  // namespace app
