/*
 * Feeds malformed, oversized or credential-bearing answers from a test server through
 * NetworkManager::GetAsync and looks at two outputs: the outcome handed to the caller and the
 * captured log. The table in Cases pairs an answer with the start of the failure it should cause
 * and the strings that must stay out of both outputs. The log capture is shared by all requests of
 * a test, so it is cleared before each one.
 */
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "net/LoggedBody.h"
#include "net/UserInfoResponse.h"

using namespace app;

namespace {

// The signed-in user's token: long and random-looking, as the backend issues them.
const std::string kLiveToken = "5b0e8c1f9a7d43e2b6c4f0a19d8e7c3b";

// The row letter falls within the first 12 characters, so a leaked beginning names its case. The
// endings are the same for all rows.
std::string Secret(char row) {
  return std::string("HOSTILE-") + row + "-4f1d9c2a7e0b";
}

struct HostileCase {
  const char* what;
  int status;
  std::string contentType;
  std::string body;
  // What the caller's failure starts with; empty when the answer reads as a record.
  std::string failure;
  std::vector<std::string> secrets;
};

std::vector<HostileCase> Cases() {
  // The brackets alone come to 2,000,000 bytes. A parser that calls itself once per level would
  // run out of stack here.
  constexpr size_t kDepth = 1'000'000;
  const std::string json = "application/json";
  // With status 200 the expected failure comes from parsing, whatever the content type says; with
  // 500 and 502 it comes from the status and is followed by the body. Two rows read as valid
  // records, so the success path has to hide credentials as well. The escaped name in row H only
  // becomes "token" once the JSON escape is resolved, so a plain search of the text would miss it.
  return {
      {"nested a million levels deep",
       200,
       json,
       std::string(kDepth, '[') + R"({"token":")" + Secret('A') + R"("})" +
           std::string(kDepth, ']'),
       "JSON解析失败: JSON nested deeper than",
       {Secret('A')}},
      {"cut short inside the token",
       200,
       json,
       R"({"success":true,"access_token":")" + Secret('B'),
       "JSON解析失败: ",
       {Secret('B')}},
      {"trailing bytes",
       200,
       json,
       R"({"success":true,"token":")" + Secret('C') + R"("}<!-- -->)",
       "JSON解析失败: ",
       {Secret('C')}},
      {"raw line break in the token",
       200,
       json,
       "{\"access_token\":\"" + Secret('D') + "\n\"}",
       "JSON解析失败: ",
       {Secret('D')}},
      {"error page echoing the Authorization header",
       502,
       "text/html",
       "<html><pre>Authorization: Bearer " + kLiveToken + "</pre></html>",
       "请求失败: Bad Gateway, 状态码: 502, 响应内容: ",
       {kLiveToken}},
      {"server error with credentials",
       500,
       json,
       R"({"refresh_token":")" + Secret('E') + R"(","rtc_token":")" + Secret('F') + R"("})",
       "请求失败: Internal Server Error, 状态码: 500",
       {Secret('E'), Secret('F')}},
      {"not UTF-8",
       200,
       json,
       "{\"token\":\"" + Secret('G') + "\xff\xfe\"}",
       "JSON解析失败: ",
       {Secret('G')}},
      {"escaped member name, not an object",
       200,
       json,
       R"([{"\u0074oken":")" + Secret('H') + R"("}])",
       "JSON解析失败: expected a JSON object",
       {Secret('H')}},
      {"number beyond any integer",
       200,
       json,
       R"({"user_id":1e19,"token":")" + Secret('I') + R"("})",
       "JSON解析失败: member 'user_id'",
       {Secret('I')}},
      {"number beyond any double",
       200,
       json,
       R"({"user_id":1e400,"token":")" + Secret('K') + R"("})",
       "JSON解析失败: a number is too large",
       {Secret('K')}},
      {"the token under another spelling, and quoted in the message",
       200,
       json,
       R"({"success":true,"message":"your token is )" + Secret('L') + R"(","accessToken":")" +
           Secret('L') + R"(","data":{"RTC_Token":")" + Secret('M') + R"("}})",
       "",
       {Secret('L'), Secret('M')}},
      {"form-encoded",
       200,
       "application/x-www-form-urlencoded",
       "access_token=" + Secret('N') + "&token_type=bearer",
       "JSON解析失败: ",
       {Secret('N')}},
      {"XML",
       200,
       "application/xml",
       "<auth><token>" + Secret('O') + "</token></auth>",
       "JSON解析失败: ",
       {Secret('O')}},
      {"a script",
       200,
       "text/javascript",
       "window.token = '" + Secret('P') + "';",
       "JSON解析失败: ",
       {Secret('P')}},
      {"nulls where values belong",
       200,
       json,
       R"({"success":null,"user_id":null,"access_token":")" + Secret('J') + R"("})",
       "",
       {Secret('J')}},
  };
}

class HostileAnswer : public NetworkFixture {};

}  // namespace

// Whatever a backend answers, the app neither crashes nor writes a credential: the request
// ends in its ordinary success or failure path and the log holds no secret.
TEST_F(HostileAnswer, EndsInTheOrdinaryPathWithNoSecretInTheLog) {
  // Signs the user in with the token that the 502 page echoes back as plain HTML, outside any JSON
  // member.
  manager->saveUserInfo(7, kLiveToken);
  NetworkManager& network = NetworkManager::Instance();
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    server.Answer("/hostile", c.status, c.body, c.contentType);
    // Needed for each row: the endings checked below are shared, so a line left from an earlier
    // row could be blamed on this one.
    capture->Clear();
    const auto outcome = Await(network.GetAsync<UserInfoResponse>("/hostile"));
    if (c.failure.empty()) {
      EXPECT_TRUE(outcome) << outcome.failure;
    } else {
      ASSERT_FALSE(outcome);
      // Searching backwards from position 0 is a starts-with test. The message is cut to 200
      // characters to keep the test output short.
      EXPECT_EQ(outcome.failure.rfind(c.failure, 0), 0u) << outcome.failure.substr(0, 200);
    }
    // Shows that the request was logged at all; an empty log would pass the checks below for the
    // wrong reason.
    EXPECT_TRUE(capture->Contains(c.failure.empty() ? "请求成功: " : "出现了一些问题!: "));
    for (const std::string& secret : c.secrets) {
      EXPECT_FALSE(capture->Contains(secret)) << "in the log: " << secret;
      // A token cut short still gives much of itself away, so its first 12 and last 8 characters
      // are looked for too.
      EXPECT_FALSE(capture->Contains(secret.substr(0, 12)));
      EXPECT_FALSE(capture->Contains(secret.substr(secret.size() - 8)));
      EXPECT_EQ(outcome.failure.find(secret), std::string::npos);
    }
  }
}

// An answer under the size limit is still no log line: each line shows a few KiB of it and its
// full size, however often it comes.
TEST_F(HostileAnswer, ALargeAnswerReachesTheLogCutShort) {
  manager->saveUserInfo(7, kLiveToken);
  NetworkManager& network = NetworkManager::Instance();
  // 15 MiB of filler plus 13 bytes of tags makes 15,728,653 bytes.
  const std::string page = "<html>" + std::string(15u << 20, 'x') + "</html>";
  // Covers both ways to fail: 500 by its status, and 200 because the page claims to be JSON and
  // does not parse.
  for (const int status : {500, 200}) {
    SCOPED_TRACE(status);
    server.Answer("/large", status, page, status == 200 ? "application/json" : "text/html");
    capture->Clear();
    const auto outcome = Await(network.GetAsync<UserInfoResponse>("/large"));
    ASSERT_FALSE(outcome);
    // Twice the limit leaves room for the wording around the shortened body.
    EXPECT_LT(outcome.failure.size(), 2 * LoggedBody::kMaxBytes);
    size_t logged = 0;
    for (const auto& record : capture->Records()) {
      EXPECT_LT(record.text.size(), 2 * LoggedBody::kMaxBytes) << record.text.substr(0, 80);
      logged += record.text.size();
    }
    // Limits the sum as well, so the page cannot get through in pieces spread over many short
    // lines.
    EXPECT_LT(logged, 10 * LoggedBody::kMaxBytes);
    // The full size has to be stated, so a reader of the log can tell that the body was cut.
    EXPECT_TRUE(capture->Contains(std::to_string(page.size()) + " 字节"));
  }
}
