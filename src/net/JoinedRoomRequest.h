#pragma once

#include <string>

namespace app {

// Body of POST /api/user/joined_room, sent once the app is in the room so that the backend sends
// the agent in. `uid` is the room user id the parameters gave, not the account's integer id.
struct JoinedRoomRequest {
  std::string uid{};
  std::string room_id{};
  std::string token{};
  std::string rtc_token{};
  bool join_success = true;
  bool onboarding{};

  template <class V>
  void Visit(V&& v) {
    v("uid", uid);
    v("room_id", room_id);
    v("token", token);
    v("rtc_token", rtc_token);
    v("join_success", join_success);
    v("onboarding", onboarding);
  }
};

}  // namespace app
