#pragma once

#include <cstdint>
#include <string>

#include "net/JoinedRoomRequest.h"
#include "platform/engine/Task.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace app {

// The two requests of the voice session, sent on their own rather than through NetworkManager:
// they carry only the headers listed here and get none of its reactions (no toast, no switch to
// the login screen). `origin` is the backend address without a trailing "/". The answer comes
// back as it arrived; a transport failure, a time-out included, has `error` set and status 0.
class RoomApi {
 public:
  // A request that never completes would leave the screen loading for ever.
  static constexpr double kTimeoutSeconds = 30;

  static platform::HttpRequest RoomParametersRequest(const std::string& origin, int64_t uid,
                                                     const std::string& accessToken);
  // Fails (throws) when the record cannot be written as JSON (text that is not UTF-8).
  static platform::HttpRequest JoinedRoomNotice(const std::string& origin,
                                                const JoinedRoomRequest& record,
                                                const std::string& accessToken);

  // GET origin/api/rtc/create_connection?uid=<uid>.
  static platform::Task<platform::HttpResponse> RequestRoomParameters(
      platform::HttpClient& client, const std::string& origin, int64_t uid,
      const std::string& accessToken);
  // POST origin/api/user/joined_room with the record. A record that cannot be written is not
  // sent: the answer is a failure at once.
  static platform::Task<platform::HttpResponse> NotifyJoinedRoom(platform::HttpClient& client,
                                                                 const std::string& origin,
                                                                 const JoinedRoomRequest& record,
                                                                 const std::string& accessToken);
};

}  // namespace app
