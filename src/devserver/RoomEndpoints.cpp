/*
 * Grants a user a room with a signed token, then checks that token when the app reports that it
 * has joined, and asks the sendAgent option for an agent. The two calls share no stored state: the
 * app brings the room id and token back, and the signed claims tie them to the user. Both handlers
 * first refuse a uid other than that of the bearer token's user.
 */
#include "devserver/RoomEndpoints.h"

#include <chrono>
#include <optional>
#include <string>

#include "devserver/RequestFields.h"
#include "platform/rtc/RoomToken.h"
#include "platform/text/UnicodeText.h"

namespace devserver {

namespace {

// The answer to a join report speaks by its `code` member, as the app reads it; 500 alone
// tells the app that the agent is not coming.
ApiReply JoinAnswer(int code, std::string message) {
  return ApiReply::Ok({{"code", code}, {"message", std::move(message)}});
}

// Room tokens live by the wall clock, as the room server that checks them does.
int64_t WallSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Unlike RequestFields::Text this does not trim, so the room id and token are checked exactly as
// sent.
std::optional<std::string> Exact(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// The name depends on the user id alone: user 42 gets "room-42" on each call.
std::string RoomFor(int64_t userId) {
  return "room-" + std::to_string(userId);
}

}  // namespace

void RoomEndpoints::Register(RouteTable& routes) {
  routes.Add({"GET", "/api/rtc/create_connection", Route::Access::Token, Route::Body::None,
              [this](ApiRequest& request) { return CreateConnection(request); }});
  routes.Add({"POST", "/api/user/joined_room", Route::Access::Token, Route::Body::Json,
              [this](ApiRequest& request) { return JoinedRoom(request); }});
}

ApiReply RoomEndpoints::CreateConnection(const ApiRequest& request) {
  const auto asked = platform::UnicodeText::ParseInt(request.Query("uid").value_or(""));
  if (!asked || *asked != request.userId) {
    return ApiReply::Refusal(403, "禁止访问");
  }
  const std::string userId = std::to_string(request.userId);
  // The answer below repeats these same claims beside the token that signs them, so the values the
  // app sends back can match what JoinedRoom verifies.
  const platform::RoomTokenClaims claims{context.options.roomAppId, RoomFor(request.userId), userId,
                                         WallSeconds() + context.options.roomTokenLifetime.count()};
  // The answer's stamp comes from the context's clock, the token's expiry from the wall clock;
  // moving a manual clock does not age a room token.
  auto body = ApiReply::StampedBody(context.clock.NowMilliseconds(), true, "获取成功");
  body["data"] = {{"app_id", claims.appId},
                  {"room_id", claims.roomId},
                  {"user_id", claims.userId},
                  {"rtc_token", platform::RoomToken::Sign(claims, context.options.roomKey)},
                  {"rtc_token_expire_time", claims.exp}};
  context.log.Info("devserver: room {0} granted to user {1}", claims.roomId, userId);
  return ApiReply::Ok(std::move(body));
}

ApiReply RoomEndpoints::JoinedRoom(const ApiRequest& request) {
  // Accepts 42 as well as "42". The text is kept because the token's userId claim is a string and
  // is compared with it below.
  const auto uid = RequestFields::TextOrInteger(request.json, "uid");
  const auto asked = platform::UnicodeText::ParseInt(uid.value_or(""));
  if (!asked || *asked != request.userId) {
    return ApiReply::Refusal(403, "禁止访问");
  }
  // The room token must grant exactly this room to exactly this user, and still be in force.
  const auto roomId = Exact(request.json, "room_id");
  const auto claims = platform::RoomToken::Verify(Exact(request.json, "rtc_token").value_or(""),
                                                  context.options.roomKey);
  // The presence tests come first, as the later comparisons dereference both values. A token is
  // already too old in the very second of its expiry: exp equal to now is refused.
  if (!roomId || !claims || claims->appId != context.options.roomAppId ||
      claims->roomId != *roomId || claims->userId != *uid || claims->exp <= WallSeconds()) {
    context.log.Info("devserver: user {0} reported a room its room token does not grant",
                     request.userId);
    return ApiReply::Refusal(403, "房间令牌无效");
  }
  // Only a JSON true turns this on; a missing member, null or the string "true" reads as false.
  const auto onboarding = request.json.find("onboarding");
  const AgentRequest agent{
      *roomId, request.userId,
      onboarding != request.json.end() && onboarding->is_boolean() && onboarding->get<bool>()};
  const auto& sendAgent = context.options.sendAgent;
  // With no sendAgent set, the app gets the same answer as when the agent fails to join.
  if (!sendAgent || !sendAgent(agent)) {
    context.log.Info("devserver: no agent joined room {0}", *roomId);
    return JoinAnswer(500, "智能体未能加入房间");
  }
  context.log.Info("devserver: agent sent into room {0}", *roomId);
  return JoinAnswer(200, "智能体已加入房间");
}

}  // namespace devserver
