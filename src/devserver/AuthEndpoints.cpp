#include "devserver/AuthEndpoints.h"

#include <openssl/crypto.h>

#include "devserver/AccessTokens.h"
#include "devserver/InvitationTable.h"
#include "devserver/RequestFields.h"
#include "devserver/SecureRandom.h"
#include "devserver/SmsCodeTable.h"
#include "devserver/Transaction.h"
#include "devserver/UserTable.h"
#include "platform/log/LogFormat.h"

namespace devserver {

namespace {

constexpr size_t kCodeDigits = 6;

bool SameCode(const std::string& expected, const std::string& typed) {
  return expected.size() == typed.size() &&
         CRYPTO_memcmp(expected.data(), typed.data(), expected.size()) == 0;
}

// The invitation check refuses with `success` true: the app tells the two cases apart by
// `invitation_used` alone.
ApiReply InvitationRefusal(int64_t now, int invitationUsed, std::string message) {
  auto body = ApiReply::StampedBody(now, true, std::move(message));
  body["user_id"] = 0;
  body["access_token"] = "";
  body["invitation_used"] = invitationUsed;
  return ApiReply::Ok(std::move(body));
}

}  // namespace

void AuthEndpoints::Register(RouteTable& routes) {
  routes.Add({"POST", "/api/auth/send_code", Route::Access::Public, Route::Body::Json,
              [this](ApiRequest& request) { return SendCode(request); }});
  routes.Add({"POST", "/api/auth/login", Route::Access::Public, Route::Body::Json,
              [this](ApiRequest& request) { return Login(request); }});
}

ApiReply AuthEndpoints::SendCode(const ApiRequest& request) {
  const int64_t now = context.clock.NowMilliseconds();
  const auto phone = RequestFields::PhoneNumber(request.json, "phone_number");
  if (!phone) {
    auto body = ApiReply::StampedBody(now, false, "手机号格式不正确");
    body["need_invitation"] = false;
    return ApiReply::Ok(std::move(body));
  }

  const int64_t interval = context.options.codeInterval.count();
  std::string code;
  bool needInvitation = false;
  {
    Transaction tx(context.database);
    if (auto last = SmsCodeTable::Latest(tx, *phone); last && now - last->createdAt < interval) {
      const int64_t waitSeconds = (interval - (now - last->createdAt) + 999) / 1000;
      auto body = ApiReply::StampedBody(
          now, false, platform::Format("验证码发送过于频繁,请{0}秒后再试", waitSeconds));
      body["need_invitation"] = false;
      return ApiReply::Ok(std::move(body));
    }
    code = SecureRandom::Digits(kCodeDigits);
    SmsCodeTable::Insert(tx, *phone, code, now, now + context.options.codeLifetime.count());
    needInvitation = !UserTable::FindByPhone(tx, *phone).has_value();
    tx.Commit();
  }

  // There is no SMS gateway: the code goes to the server's own log and to the SMS stand-in,
  // where people and the end-to-end tests read it, never to the app's log. Keep this line's
  // format stable.
  context.log.Private("SMS code for {0}: {1}", *phone, code);
  if (context.options.onSmsCode) {
    context.options.onSmsCode(*phone, code);
  }

  auto body = ApiReply::StampedBody(now, true, "验证码已发送");
  body["need_invitation"] = needInvitation;
  return ApiReply::Ok(std::move(body));
}

ApiReply AuthEndpoints::Login(const ApiRequest& request) {
  const int64_t now = context.clock.NowMilliseconds();
  const auto phone = RequestFields::PhoneNumber(request.json, "phone_number");
  if (!phone) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "手机号格式不正确"));
  }
  const std::string typedCode = RequestFields::Text(request.json, "verification_code").value_or("");
  if (typedCode.empty()) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "请输入验证码"));
  }
  const std::string invitation =
      InvitationTable::Normalized(RequestFields::Text(request.json, "referral_code").value_or(""));

  Transaction tx(context.database);
  const auto sent = SmsCodeTable::Latest(tx, *phone);
  if (!sent) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "请先获取验证码"));
  }
  // A few tries among a million codes: guessing one within its lifetime stays out of reach.
  if (sent->wrongTries >= context.options.codeTries) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "验证码错误次数过多,请重新获取"));
  }
  if (!SameCode(sent->code, typedCode)) {
    SmsCodeTable::CountWrongTry(tx, sent->id);
    tx.Commit();
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "验证码错误"));
  }
  if (sent->usedAt) {
    return ApiReply::Ok(ApiReply::StampedBody(now, false, "验证码已使用,请重新获取"));
  }
  if (now >= sent->expiresAt) {
    // The app reads every 400 as an expired code, so this is the only refusal that uses it.
    return ApiReply::Refusal(400, "验证码已过期");
  }

  // A refused invitation leaves the SMS code unused, so the user can correct the invitation
  // without waiting for a new code.
  auto user = UserTable::FindByPhone(tx, *phone);
  const bool isNew = !user.has_value();
  if (isNew) {
    const auto row = invitation.empty() ? std::nullopt : InvitationTable::Find(tx, invitation);
    if (!row) {
      return InvitationRefusal(now, 2, "邀请码不存在");
    }
    if (row->usedBy) {
      return InvitationRefusal(now, 1, "邀请码已经被使用过了");
    }
    const int64_t id = UserTable::Insert(tx, *phone, now);
    InvitationTable::MarkUsed(tx, invitation, id, now);
    user = UserTable::FindById(tx, id);
  }
  SmsCodeTable::MarkUsed(tx, sent->id, now);
  UserTable::RecordLogin(tx, user->id, now);
  const int64_t lifetime = context.options.tokenLifetime.count();
  const std::string token = AccessTokens::Issue(tx, user->id, now, now + lifetime);
  tx.Commit();

  context.log.Info("devserver: user {0} signed in{1}", user->id, isNew ? " (new)" : "");
  auto body = ApiReply::StampedBody(now, true, "登录成功");
  body["user_id"] = user->id;
  body["user_status"] = isNew ? "new" : "active";
  body["access_token"] = token;
  body["token_type"] = "Bearer";
  body["expires_in"] = lifetime / 1000;
  body["onboarding_completed"] = user->onboarding != 0;
  body["profile_completed"] = user->nickname.has_value() && user->age > 0;
  body["invitation_used"] = 0;
  return ApiReply::Ok(std::move(body));
}

}  // namespace devserver
