/*
 * Answers two token-protected routes: one stores a user's feedback, the other returns the user's
 * newest messages. Each handler checks its input first and opens a Transaction only once nothing
 * is left to refuse. The signed-in user's id comes from the request itself, never from a field the
 * client filled in. Most refusals travel as HTTP 200 with the outcome in the body.
 */
#include "devserver/UserEndpoints.h"

#include "devserver/FeedbackTable.h"
#include "devserver/MessageTable.h"
#include "devserver/RequestFields.h"
#include "devserver/Transaction.h"
#include "platform/text/UnicodeText.h"
#include "platform/text/Utf16.h"

namespace devserver {

namespace {

constexpr size_t kFeedbackMaxLength = 2000;
constexpr int kDefaultMessageLimit = 2000;

// The feedback answer reports by its `code` member; HTTP 200 carries refusals too.
ApiReply FeedbackAnswer(int code, std::string message) {
  return ApiReply::Ok({{"code", code}, {"message", std::move(message)}});
}

ApiReply HistoryRefusal(int64_t now, std::string message) {
  return ApiReply::Ok(ApiReply::StampedBody(now, false, std::move(message)));
}

}  // namespace

// The handlers capture this, so the object must outlive the routes it registers.
void UserEndpoints::Register(RouteTable& routes) {
  routes.Add({"POST", "/api/user/feedback", Route::Access::Token, Route::Body::Json,
              [this](ApiRequest& request) { return Feedback(request); }});
  routes.Add({"GET", "/api/user/recent_messages", Route::Access::Token, Route::Body::None,
              [this](ApiRequest& request) { return RecentMessages(request); }});
}

ApiReply UserEndpoints::Feedback(const ApiRequest& request) {
  // A missing content field becomes an empty string and is refused like an empty one.
  const std::string content = RequestFields::Text(request.json, "content").value_or("");
  if (content.empty()) {
    return FeedbackAnswer(400, "反馈内容不能为空");
  }
  // Length is measured by Utf16::Length rather than in UTF-8 bytes, where one Chinese character
  // would count as three. A length of exactly 2000 is still accepted.
  if (platform::Utf16::Length(content) > kFeedbackMaxLength) {
    return FeedbackAnswer(400, "反馈内容过长");
  }
  Transaction tx(context.database);
  FeedbackTable::Insert(tx, request.userId, content, context.clock.NowMilliseconds());
  tx.Commit();
  context.log.Info("devserver: feedback from user {0}", request.userId);
  return FeedbackAnswer(200, "反馈成功");
}

ApiReply UserEndpoints::RecentMessages(const ApiRequest& request) {
  const int64_t now = context.clock.NowMilliseconds();
  // A missing or unreadable uid is refused just like another user's, so the client has to name its
  // own id.
  const auto asked = platform::UnicodeText::ParseInt(request.Query("uid").value_or(""));
  if (!asked || *asked != request.userId) {
    return ApiReply::Refusal(403, "禁止访问");
  }
  int limit = kDefaultMessageLimit;
  if (const auto text = request.Query("limit")) {
    const auto parsed = platform::UnicodeText::ParseInt(*text);
    if (!parsed || *parsed < 1) {
      return HistoryRefusal(now, "参数limit不合法");
    }
    limit = *parsed;
  }
  // Only the newest messages are served; the app asks for nothing else.
  if (request.Query("direction").value_or("latest") != "latest") {
    return HistoryRefusal(now, "参数direction不支持");
  }

  Transaction tx(context.database);
  const auto messages = MessageTable::Recent(tx, request.userId, limit);
  // This ends the transaction, but tx keeps the database locked until the function returns.
  tx.Commit();

  auto list = nlohmann::json::array();
  for (const StoredMessage& message : messages) {
    list.push_back({{"id", message.id},
                    {"user_id", message.userId},
                    {"message_content", message.messageContent},
                    {"isUser", message.isUser},
                    {"created_at", message.createdAt},
                    {"avatar", message.avatar}});
  }
  auto body = ApiReply::StampedBody(now, true, "获取成功");
  body["data"] = {{"messages", std::move(list)}};
  ApiReply reply = ApiReply::Ok(std::move(body));
  if (const auto& answered = context.options.onHistoryAnswered) {
    // The callback and the id are captured by copy because the request may be gone when
    // afterAnswer runs.
    reply.afterAnswer = [answered, userId = request.userId] { answered(userId); };
  }
  return reply;
}

}  // namespace devserver
