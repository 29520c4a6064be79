/*
 * Checks the two room requests as they appear on the wire and the readers for their answers. The
 * fixture joins a frame loop, a scripted server and an HttpClient, and Exchange steps the loop
 * until a request settles. RoomApi returns the raw response without judging it;
 * RoomParameters::FromAnswer and JoinedRoomAnswer::FromBody are tested apart from the network, on
 * body text alone. The first gives back a complete record or nothing, the second sorts any body
 * into one of three kinds.
 */
#include "net/RoomApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ScriptedServer.h"
#include "net/JoinedRoomAnswer.h"
#include "net/RoomParameters.h"
#include "platform/engine/FrameLoop.h"

using namespace app;

namespace {

using Headers = std::multimap<std::string, std::string>;

class RoomApiTest : public ::testing::Test {
 protected:
  // Steps frames until the request has settled; the network runs on real time meanwhile.
  platform::HttpResponse Exchange(platform::Task<platform::HttpResponse> request) {
    std::optional<platform::HttpResponse> answer;
    // The lambda is kept in a named variable because its coroutine reaches answer and request
    // through the closure, which must live until the coroutine has finished.
    auto waiter = [&]() -> platform::Task<void> { answer = co_await request; };
    // Holding the task keeps the waiting coroutine alive while the loop below steps.
    platform::Task<void> waiting = waiter();
    // The limit is measured in real time, not frames: a step advances the loop by a 60th of a
    // second but takes far less, so counting frames would give up too early.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < end) {
      loop.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(answer.has_value()) << "the request never settled";
    // After a timeout this returns a default response, so the test goes on to its own checks
    // instead of reading an empty optional.
    return answer.value_or(platform::HttpResponse{});
  }

  // What the client sent: the server library files the peer's addresses among the headers.
  static Headers Sent(Headers headers) {
    // Works on a copy, since the parameter is taken by value; the server's own record keeps the
    // address entries.
    std::erase_if(headers, [](const auto& header) {
      return header.first.starts_with("REMOTE_") || header.first.starts_with("LOCAL_");
    });
    return headers;
  }
  std::string Host() const { return server.Url().substr(std::string("http://").size()); }

  // The third value is the same access token the tests pass for the Authorization header, and the
  // fourth is the room's own token. Their different texts would reveal a mix-up in the body.
  static JoinedRoomRequest Notice() {
    return {"42", "room-42", "access-9c2a7e0b", "room-token-4f1d", true, true};
  }

  // The order matters: client takes the loop's queue when it is built, so loop must be declared
  // before it. Members are destroyed in reverse, so the client also goes before the loop.
  platform::FrameLoop loop;
  ScriptedServer server;
  platform::HttpClient client{loop.Queue()};
};

}  // namespace

TEST_F(RoomApiTest, RoomParametersAreAskedWithExactlyTheirTwoHeaders) {
  server.Answer("/api/rtc/create_connection", 401, R"({"message":"no"})");
  const auto response =
      Exchange(RoomApi::RequestRoomParameters(client, server.Url(), 42, "access-9c2a7e0b"));

  // Whatever the status, the answer comes back as it arrived for the caller to judge.
  ASSERT_FALSE(response.Failed()) << response.error->message;
  EXPECT_EQ(response.status, 401);
  EXPECT_EQ(response.body, R"({"message":"no"})");
  const auto seen = server.Last();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/api/rtc/create_connection?uid=42");
  // The whole map is compared, so one header too many fails as well, for instance the Accept or
  // User-Agent that NetworkManager would add.
  EXPECT_EQ(Sent(seen.headers), (Headers{{"Authorization", "Bearer access-9c2a7e0b"},
                                         {"Content-Type", "application/json"},
                                         {"Host", Host()}}));
  // The server can't see a timeout, so it is read from the request object that the builder
  // returns.
  EXPECT_EQ(RoomApi::RoomParametersRequest(server.Url(), 42, "t").timeoutSeconds, 30);
}

TEST_F(RoomApiTest, JoinedRoomNoticeSendsItsRecordInOrderWithExactlyItsThreeHeaders) {
  server.Answer("/api/user/joined_room", 200, R"({"code":200})");
  const auto response =
      Exchange(RoomApi::NotifyJoinedRoom(client, server.Url(), Notice(), "access-9c2a7e0b"));

  ASSERT_FALSE(response.Failed()) << response.error->message;
  const auto seen = server.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/api/user/joined_room");
  // The record is compared as exact text, which fixes the member order too. The expected
  // Content-Length below is computed from this same string, so the two can't drift apart.
  const std::string body =
      R"({"uid":"42","room_id":"room-42","token":"access-9c2a7e0b","rtc_token":"room-token-4f1d",)"
      R"("join_success":true,"onboarding":true})";
  EXPECT_EQ(seen.body, body);
  // The map compares names with regard to letter case, so the lower-case "accept" is part of what
  // is checked.
  EXPECT_EQ(Sent(seen.headers), (Headers{{"Authorization", "Bearer access-9c2a7e0b"},
                                         {"Content-Length", std::to_string(body.size())},
                                         {"Content-Type", "application/json"},
                                         {"Host", Host()},
                                         {"accept", "application/json"}}));
  EXPECT_EQ(RoomApi::JoinedRoomNotice(server.Url(), Notice(), "t").timeoutSeconds, 30);
}

TEST_F(RoomApiTest, WhatCannotTravelFailsWithoutBeingSentAndWithoutQuotingIt) {
  const struct {
    const char* what;
    // A function and not a ready task, so that a request starts only when its row is reached.
    std::function<platform::Task<platform::HttpResponse>()> send;
  } cases[] = {
      {"a token with a line break",
       [&] {
         // The line break would end the Authorization header and turn the rest into a header of
         // its own, so the token can't be sent as a value.
         return RoomApi::RequestRoomParameters(client, server.Url(), 42, "tok\r\nX-Evil: 1");
       }},
      {"a room token that is not UTF-8",
       [&] {
         JoinedRoomRequest notice = Notice();
         // The bytes ff and fe never occur in UTF-8, so the JSON body can't be written and the
         // request fails before it reaches the network.
         notice.rtc_token = "room-token-\xff\xfe";
         return RoomApi::NotifyJoinedRoom(client, server.Url(), notice, "access-9c2a7e0b");
       }},
  };
  for (const auto& c : cases) {
    const auto response = Exchange(c.send());
    ASSERT_TRUE(response.Failed()) << c.what;
    // Status 0 together with an error means that there was no HTTP answer at all, unlike the 401
    // above, which doesn't count as failed.
    EXPECT_EQ(response.status, 0) << c.what;
    // "tok" begins the first bad token and also occurs in "room-token-", so one search covers both
    // rows. It rules out the word "token" in the message as well.
    EXPECT_EQ(response.error->message.find("tok"), std::string::npos) << c.what;
  }
  EXPECT_EQ(server.Count(), 0u);
}

// One missing or mistyped member makes the whole answer unreadable; there is no partly filled
// result. The ids are the exception to strict types: a whole, non-negative number is accepted and
// kept as text, so 9001 becomes "9001", while 1.5, -7 and null are refused.
TEST(RoomParametersTest, AnswerIsReadOnlyWhenSuccessfulAndComplete) {
  // Holds the last three members of data without a closing brace. Rows put room_id and user_id in
  // front and add "}}" to close data and the answer.
  const std::string good =
      R"("app_id":"companion-local","rtc_token":"rt.sig","rtc_token_expire_time":1700000000)";
  const struct {
    const char* what;
    std::string body;
    // Empty where the answer must be refused. The expiry 18446744073709551615 is 2^64 - 1: it fits
    // an unsigned 64-bit integer but not a signed one, and is refused.
    std::optional<RoomParameters> expected;
  } cases[] = {
      {"ids as strings",
       R"({"success":true,"data":{"room_id":"room-7","user_id":"7",)" + good + "}}",
       RoomParameters{"companion-local", "room-7", "7", "rt.sig", 1700000000}},
      {"ids as numbers, unknown members",
       R"({"success":true,"message":"ok","data":{"room_id":9001,"user_id":7,"extra":[],)" + good +
           "}}",
       RoomParameters{"companion-local", "9001", "7", "rt.sig", 1700000000}},
      {"success false", R"({"success":false,"data":{"room_id":"r","user_id":"7",)" + good + "}}",
       std::nullopt},
      {"success as a number", R"({"success":1,"data":{"room_id":"r","user_id":"7",)" + good + "}}",
       std::nullopt},
      {"no data", R"({"success":true})", std::nullopt},
      {"data not an object", R"({"success":true,"data":"room"})", std::nullopt},
      {"a member missing",
       R"({"success":true,"data":{"room_id":"r","user_id":"7","app_id":"a","rtc_token":"t"}})",
       std::nullopt},
      {"room id of a fractional number",
       R"({"success":true,"data":{"room_id":1.5,"user_id":"7",)" + good + "}}", std::nullopt},
      {"user id null", R"({"success":true,"data":{"room_id":"r","user_id":null,)" + good + "}}",
       std::nullopt},
      {"negative user id", R"({"success":true,"data":{"room_id":"r","user_id":-7,)" + good + "}}",
       std::nullopt},
      {"token as a number",
       R"({"success":true,"data":{"room_id":"r","user_id":"7","app_id":"a","rtc_token":5,)"
       R"("rtc_token_expire_time":1}})",
       std::nullopt},
      {"expiry as a string",
       R"({"success":true,"data":{"room_id":"r","user_id":"7","app_id":"a","rtc_token":"t",)"
       R"("rtc_token_expire_time":"1"}})",
       std::nullopt},
      {"expiry beyond 64 bits",
       R"({"success":true,"data":{"room_id":"r","user_id":"7","app_id":"a","rtc_token":"t",)"
       R"("rtc_token_expire_time":18446744073709551615}})",
       std::nullopt},
      {"not JSON", "<html>502</html>", std::nullopt},
      {"an array", R"([{"success":true}])", std::nullopt},
      {"cut short", R"({"success":true,"data":{"room_id":"r)", std::nullopt},
      {"nested deeply", std::string(100000, '[') + std::string(100000, ']'), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto read = RoomParameters::FromAnswer(c.body);
    // Has to be an ASSERT: the lines below read c.expected and may do so only when both sides hold
    // a value.
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.what;
    if (read) {
      EXPECT_EQ(read->app_id, c.expected->app_id) << c.what;
      EXPECT_EQ(read->room_id, c.expected->room_id) << c.what;
      EXPECT_EQ(read->user_id, c.expected->user_id) << c.what;
      EXPECT_EQ(read->rtc_token, c.expected->rtc_token) << c.what;
      EXPECT_EQ(read->rtc_token_expire_time, c.expected->rtc_token_expire_time) << c.what;
    }
  }
}

// A code is taken as a whole number or a string of digits, so "0500" counts as 500, while 500.0, "
// 500 " and "5e2" don't convert. 4294967796 is 2^32 + 500 and would look like 500 if cut to 32
// bits, hence Unreadable. A missing or null code means success, and a message that isn't a string
// is replaced by "未知错误".
TEST(JoinedRoomAnswerTest, OnlyACodeOf500MeansTheAgentFailed) {
  using Kind = JoinedRoomAnswer::Kind;
  const struct {
    std::string body;
    Kind kind;
    std::string message;  // for Unreadable: a part of it
  } cases[] = {
      {R"({"code":500})", Kind::AgentFailed, "未知错误"},
      {R"({"code":500,"message":"机器人忙"})", Kind::AgentFailed, "机器人忙"},
      {R"({"code":"500","message":7})", Kind::AgentFailed, "未知错误"},
      {R"({"code":"0500"})", Kind::AgentFailed, "未知错误"},
      {R"({"code":200,"message":"ok"})", Kind::Success, ""},
      {R"({"code":501})", Kind::Success, ""},
      {R"({"message":"no code"})", Kind::Success, ""},
      {R"({})", Kind::Success, ""},
      {R"({"code":"abc"})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":null})", Kind::Success, ""},
      {R"({"code":500.0})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":" 500 "})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":"-500"})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":"5e2"})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":500.5})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":4294967796})", Kind::Unreadable, "'code' does not convert"},
      {R"({"code":true})", Kind::Unreadable, "'code' does not convert"},
      {"ok", Kind::Unreadable, "not valid JSON"},
      {"", Kind::Unreadable, "not valid JSON"},
      {R"([500])", Kind::Unreadable, "expected a JSON object"},
      {std::string(100000, '[') + std::string(100000, ']'), Kind::Unreadable, "nested deeper"},
  };
  for (const auto& c : cases) {
    // Text that isn't JSON comes back as a kind too, so callers need no exception handling for a
    // bad body.
    const JoinedRoomAnswer read = JoinedRoomAnswer::FromBody(c.body);
    const std::string what = c.body.substr(0, 40);
    EXPECT_EQ(read.kind, c.kind) << what;
    // An unreadable body's message also carries detail that the table doesn't spell out, so a part
    // is enough; for the other kinds the text must match exactly, including the empty one on
    // success.
    if (c.kind == Kind::Unreadable) {
      EXPECT_NE(read.message.find(c.message), std::string::npos) << what << ": " << read.message;
    } else {
      EXPECT_EQ(read.message, c.message) << what;
    }
  }
}
