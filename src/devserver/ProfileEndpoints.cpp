/*
 * Serves a signed-in user's profile and takes the nickname and age that complete it. Both routes
 * ask for a token, so the route table has set request.userId before a handler runs. Each handler
 * then checks an identity named in the request against that user, the id when reading and the
 * phone number when completing, and refuses a mismatch with 403. Unacceptable field values get an
 * ordinary answer marked as failed, with a message.
 */
#include "devserver/ProfileEndpoints.h"

#include "devserver/AccessTokens.h"
#include "devserver/IsoTime.h"
#include "devserver/RequestFields.h"
#include "devserver/Transaction.h"
#include "devserver/UserTable.h"
#include "platform/text/UnicodeText.h"
#include "platform/text/Utf16.h"

namespace devserver {

namespace {

constexpr size_t kNicknameMaxLength = 32;

}  // namespace

// The handlers capture this, so the object must outlive its use by the table.
void ProfileEndpoints::Register(RouteTable& routes) {
  routes.Add({"GET", "/api/auth/user/profile_by_token", Route::Access::Token, Route::Body::None,
              [this](ApiRequest& request) { return Profile(request); }});
  routes.Add({"POST", "/api/auth/complete_register", Route::Access::Token, Route::Body::Json,
              [this](ApiRequest& request) { return CompleteRegister(request); }});
}

ApiReply ProfileEndpoints::Profile(const ApiRequest& request) {
  const int64_t now = context.clock.NowMilliseconds();
  const auto asked = platform::UnicodeText::ParseInt(request.Query("user_id").value_or(""));
  // An id that does not parse gets the same refusal as another user's id.
  if (!asked || *asked != request.userId) {
    return ApiReply::Refusal(403, "禁止访问");
  }
  Transaction tx(context.database);
  const auto user = UserTable::FindById(tx, request.userId);
  if (!user) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "用户不存在"));
  }
  auto body = ApiReply::StampedBody(now, true, "获取成功");
  body["user_id"] = user->id;
  body["phone_number"] = user->phoneNumber;
  // Left out, not null, while the profile is incomplete: the app takes an absent nickname as
  // the sign to open the registration screen.
  if (user->nickname) {
    body["nickname"] = *user->nickname;
  }
  body["age"] = user->age;
  body["onboarding"] = user->onboarding;
  body["status"] = user->status;
  body["created_at"] = IsoTime::FromMilliseconds(user->createdAt);
  body["updated_at"] = IsoTime::FromMilliseconds(user->updatedAt);
  // A user without a recorded login gets an empty string here, unlike the nickname, which is left
  // out.
  body["last_login_at"] = user->lastLoginAt ? IsoTime::FromMilliseconds(*user->lastLoginAt) : "";
  return ApiReply::Ok(std::move(body));
}

ApiReply ProfileEndpoints::CompleteRegister(const ApiRequest& request) {
  const int64_t now = context.clock.NowMilliseconds();
  // The checks and the update share one transaction. The early returns below come before the first
  // write, so they leave nothing to commit.
  Transaction tx(context.database);
  const auto user = UserTable::FindById(tx, request.userId);
  const auto phone = RequestFields::Text(request.json, "phone_number");
  if (!user || !phone || *phone != user->phoneNumber) {
    return ApiReply::Refusal(403, "禁止访问");
  }

  const std::string nickname = RequestFields::Text(request.json, "nickname").value_or("");
  if (nickname.empty()) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "昵称不能为空"));
  }
  // Counted in UTF-16 units, not bytes: 32 common Chinese characters fit, but only 16 emoji that
  // take a surrogate pair each.
  if (platform::Utf16::Length(nickname) > kNicknameMaxLength) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "昵称过长"));
  }
  // The client's own rule: a whole number of at least 1, with no upper bound.
  const auto age = platform::UnicodeText::ParseInt(
      RequestFields::TextOrInteger(request.json, "age").value_or(""));
  if (!age || *age < 1) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "年龄不合法"));
  }

  UserTable::SetProfile(tx, user->id, nickname, *age, now);
  const auto expiresAt = AccessTokens::ExpiresAt(tx, request.bearerToken);
  // The log line and the success answer come after this, so neither appears if the commit throws.
  tx.Commit();
  context.log.Info("devserver: user {0} completed the profile", user->id);

  auto body = ApiReply::StampedBody(now, true, "注册成功");
  body["user_id"] = user->id;
  // The session goes on: the app stores the same token again.
  body["access_token"] = request.bearerToken;
  body["token_type"] = "Bearer";
  // Whole seconds from a difference in milliseconds: 90,500 ms left gives 90. A token without a
  // known expiry gives 0.
  body["expires_in"] = expiresAt ? (*expiresAt - now) / 1000 : 0;
  return ApiReply::Ok(std::move(body));
}

}  // namespace devserver
