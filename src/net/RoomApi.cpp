/*
 * Builds the two room requests as plain values and sends them through the client the caller
 * passes, keeping no state between calls. Each sender goes through its builder, so URL, headers
 * and time-out are set in one place. Only the notice has a body to serialize, and a failure there
 * becomes a finished task with `error` set, so callers meet it the same way as a transport
 * failure.
 */
#include "net/RoomApi.h"

#include <exception>

#include "net/JsonRecord.h"

namespace app {

namespace {

// CURLE_BAD_FUNCTION_ARGUMENT, as the client reports requests it refuses to send.
constexpr int kNotSent = 43;

// The result is set before the task is returned, so the caller gets it already completed. Only
// `error` is filled in; the rest of the response keeps its defaults.
platform::Task<platform::HttpResponse> FailedAtOnce(std::string message) {
  auto [task, state] = platform::Task<platform::HttpResponse>::Create();
  platform::HttpResponse response;
  response.error = platform::HttpError{kNotSent, std::move(message)};
  state->SetResult(std::move(response));
  return task;
}

}  // namespace

platform::HttpRequest RoomApi::RoomParametersRequest(const std::string& origin, int64_t uid,
                                                     const std::string& accessToken) {
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Get;
  // A decimal number needs no URL escaping: uid 42 gives "?uid=42".
  request.url = origin + "/api/rtc/create_connection?uid=" + std::to_string(uid);
  request.headers = {{"Content-Type", "application/json"},
                     {"Authorization", "Bearer " + accessToken}};
  request.timeoutSeconds = kTimeoutSeconds;
  return request;
}

platform::HttpRequest RoomApi::JoinedRoomNotice(const std::string& origin,
                                                const JoinedRoomRequest& record,
                                                const std::string& accessToken) {
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Post;
  request.url = origin + "/api/user/joined_room";
  request.headers = {{"Content-Type", "application/json"},
                     {"accept", "application/json"},
                     {"Authorization", "Bearer " + accessToken}};
  request.body = JsonRecord::Write(record);
  request.timeoutSeconds = kTimeoutSeconds;
  return request;
}

platform::Task<platform::HttpResponse> RoomApi::RequestRoomParameters(
    platform::HttpClient& client, const std::string& origin, int64_t uid,
    const std::string& accessToken) {
  return client.SendAsync(RoomParametersRequest(origin, uid, accessToken));
}

platform::Task<platform::HttpResponse> RoomApi::NotifyJoinedRoom(platform::HttpClient& client,
                                                                 const std::string& origin,
                                                                 const JoinedRoomRequest& record,
                                                                 const std::string& accessToken) {
  // Declared outside the try so that only building the request is guarded; an exception from
  // SendAsync would pass to the caller instead of being reported as a notice that cannot be
  // written.
  platform::HttpRequest request;
  try {
    request = JoinedRoomNotice(origin, record, accessToken);
  } catch (const std::exception&) {
    // The serializer's message names bytes of the text, which can be a token's.
    return FailedAtOnce("the room notice cannot be written as JSON (text that is not UTF-8)");
  }
  return client.SendAsync(std::move(request));
}

}  // namespace app
