#include <thread>

#include "NetworkFixture.h"
#include "net/LoginRequest.h"
#include "net/LoginResponse.h"
#include "net/NetworkManagerExtensions.h"
#include "net/UserInfoResponse.h"

using namespace app;

namespace {
class NetworkManagerTest : public NetworkFixture {};
}  // namespace

TEST_F(NetworkManagerTest, JoinsRelativeEndpointsToTheBaseWithoutItsTrailingSlashes) {
  NetworkManager& network = NetworkManager::Instance();
  struct Case {
    const char* base;
    const char* endpoint;
    const char* url;
  };
  const Case cases[] = {
      {"https://api.example.com/", "/api/user/feedback",
       "https://api.example.com/api/user/feedback"},
      {"https://api.example.com///", "/api/user/feedback",
       "https://api.example.com/api/user/feedback"},
      {"https://api.example.com", "/x?a=1", "https://api.example.com/x?a=1"},
      {"https://api.example.com/", "api/x", "https://api.example.comapi/x"},
      {"https://api.example.com/", "https://other.example.org/y", "https://other.example.org/y"},
      {"https://api.example.com/", "http://127.0.0.1:9/z", "http://127.0.0.1:9/z"},
      {"https://api.example.com/", "HTTPS://x", "https://api.example.comHTTPS://x"},
  };
  for (const Case& c : cases) {
    network.BaseUrl = c.base;
    EXPECT_EQ(network.GetFullUrl(c.endpoint), c.url) << c.base << " + " << c.endpoint;
  }
}

TEST_F(NetworkManagerTest, SendsDefaultHeadersJsonBodyAndDropsCustomContentType) {
  server.Answer("/api/auth/login", 200, R"({"success":true,"user_id":3,"access_token":"abc"})");
  NetworkManager& network = NetworkManager::Instance();
  auto outcome = Await(network.PostAsync<LoginResponse>(
      "/api/auth/login", LoginRequest{"13800138000", "123456", ""},
      NetworkManager::HeaderMap{{"content-TYPE", "text/plain"}, {"X-Trace", "t1"}}));
  ASSERT_TRUE(outcome.value.has_value()) << outcome.failure;
  EXPECT_EQ(outcome.value->user_id, 3);
  const auto seen = server.Last();
  EXPECT_EQ(seen.body,
            R"({"phone_number":"13800138000","verification_code":"123456","referral_code":""})");
  EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json; charset=utf-8");
  EXPECT_EQ(seen.headers.count("Content-Type"), 1u);
  EXPECT_EQ(seen.headers.find("Accept")->second, "application/json");
  EXPECT_EQ(seen.headers.find("User-Agent")->second, "Companion-App/1.0");
  EXPECT_EQ(seen.headers.find("X-Trace")->second, "t1");
  // The code and the token never reach the log.
  EXPECT_FALSE(capture->Contains("123456"));
  EXPECT_FALSE(capture->Contains("\"abc\""));
  EXPECT_TRUE(capture->Contains("发送POST请求: " + server.Url() + "/api/auth/login, 数据: "));
}

TEST_F(NetworkManagerTest, PersistedTokenReplacesAnInstalledOneAndNoneLeavesItInPlace) {
  server.Answer("/echo", 200, "ok", "text/plain");
  NetworkManager& network = NetworkManager::Instance();
  network.SetAuthToken("installed");
  Await(network.GetAsync<std::string>("/echo"));
  EXPECT_EQ(server.Last().headers.find("Authorization")->second, "Bearer installed");

  manager->saveUserInfo(1, "persisted");
  Await(network.GetAsync<std::string>("/echo"));
  EXPECT_EQ(server.Last().headers.find("Authorization")->second, "Bearer persisted");
}

TEST_F(NetworkManagerTest, StringRecordTakesTheBodyAsItIsAndBadJsonFailsWithTheBody) {
  server.Answer("/text", 200, "plain, not json", "text/plain");
  NetworkManager& network = NetworkManager::Instance();
  auto text = Await(network.GetAsync<std::string>("/text"));
  EXPECT_EQ(text.value, "plain, not json");

  auto parsed = Await(network.GetAsync<UserInfoResponse>("/text"));
  EXPECT_FALSE(parsed.value.has_value());
  EXPECT_EQ(parsed.failure.rfind("JSON解析失败: ", 0), 0u) << parsed.failure;
  EXPECT_TRUE(parsed.failure.size() >= 15 &&
              parsed.failure.compare(parsed.failure.size() - 15, 15, "plain, not json") == 0)
      << parsed.failure;
  EXPECT_TRUE(capture->Contains("出现了一些问题!: JSON解析失败: "));
}

TEST_F(NetworkManagerTest, StatusesGetTheirReactionsBeforeTheFailure) {
  struct Case {
    int status;
    const char* log;
    const char* toast;
  };
  const Case cases[] = {
      {400, "验证码过期", "验证码过期了,重新获取一下吧"},
      {403, "禁止访问，权限不足", nullptr},
      {404, "资源不存在", nullptr},
      {500, "服务器内部错误", "出了一些问题！"},
      {502, "未知错误: BadGateway", nullptr},
      {418, "未知错误: 418", nullptr},
  };
  NetworkManager& network = NetworkManager::Instance();
  for (const Case& c : cases) {
    server.Answer("/status", c.status, R"({"message":"m","access_token":"leak"})");
    capture->Clear();
    const size_t toastsBefore = owner->AliveTexts().size();
    auto outcome = Await(network.GetAsync<UserInfoResponse>("/status"));
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_NE(outcome.failure.find(", 状态码: " + std::to_string(c.status) + ", 响应内容: "),
              std::string::npos)
        << outcome.failure;
    EXPECT_EQ(outcome.failure.find("leak"), std::string::npos) << outcome.failure;
    EXPECT_TRUE(capture->Contains(c.log)) << c.status;
    const auto toasts = owner->AliveTexts();
    if (c.toast != nullptr) {
      ASSERT_EQ(toasts.size(), toastsBefore + 1) << c.status;
      EXPECT_EQ(toasts.back(), c.toast);
    }
  }
}

TEST_F(NetworkManagerTest, UnauthorizedSwitchesToLoginAndThenFails) {
  server.Answer("/who", 401, "{}");
  auto outcome = Await(NetworkManager::Instance().GetAsync<UserInfoResponse>("/who"));
  EXPECT_FALSE(outcome.value.has_value());
  EXPECT_TRUE(Transitioning());
  EXPECT_TRUE(capture->Contains("未授权，可能需要重新登录"));
  EXPECT_EQ(SettledScene(), "Login");
}

TEST_F(NetworkManagerTest, ThrowingSuccessCallbackEndsInTheErrorCallback) {
  server.Answer("/ok", 200, R"({"success":true})");
  std::string error;
  bool done = false;
  NetworkManager::Instance().Get<UserInfoResponse>(
      "/ok", [](UserInfoResponse) { throw std::runtime_error("handler broke"); },
      [&](std::string message) {
        error = message;
        done = true;
      });
  StepUntil([&] { return done; });
  EXPECT_EQ(error, "handler broke");
  EXPECT_TRUE(capture->Contains("GET请求失败: handler broke"));
}

TEST_F(NetworkManagerTest, RefusedConnectionAndTimeOutReachTheCallerAsFailures) {
  NetworkManager& network = NetworkManager::Instance();
  auto refused = Await(network.GetAsync<std::string>("http://127.0.0.1:1/none"));
  EXPECT_FALSE(refused.value.has_value());
  EXPECT_FALSE(refused.failure.empty());

  server.On("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    res.set_content("late", "text/plain");
  });
  network.TimeoutSeconds = 1;
  auto late = Await(network.GetAsync<std::string>("/slow"));
  EXPECT_FALSE(late.value.has_value());
  EXPECT_FALSE(late.failure.empty());
}

TEST_F(NetworkManagerTest, CleartextToARemoteHostIsRefusedWithoutSending) {
  auto outcome = Await(NetworkManager::Instance().GetAsync<std::string>("http://203.0.113.7/x"));
  EXPECT_FALSE(outcome.value.has_value());
  EXPECT_FALSE(outcome.failure.empty());
}

namespace {
struct Payload {
  int value{};
  template <class V>
  void Visit(V&& v) {
    v("value", value);
  }
};
}  // namespace

TEST_F(NetworkManagerTest, EnvelopeHelpersUnwrapTheDataOrReportTheMessage) {
  struct Case {
    const char* body;
    std::optional<int> value;
    std::string error;
  };
  const Case cases[] = {
      {R"({"success":true,"data":{"value":4},"code":200})", 4, ""},
      {R"({"success":false,"message":"quota","code":429})", std::nullopt, "quota"},
      {R"({"success":false})", std::nullopt, "请求失败"},
  };
  for (const Case& c : cases) {
    server.Answer("/envelope", 200, c.body);
    std::optional<int> value;
    std::string error;
    bool done = false;
    NetworkManagerExtensions::GetWithApiResponse<Payload>(
        NetworkManager::Instance(), "/envelope",
        [&](Payload p) {
          value = p.value;
          done = true;
        },
        [&](std::string message) {
          error = message;
          done = true;
        });
    StepUntil([&] { return done; });
    EXPECT_EQ(value, c.value) << c.body;
    EXPECT_EQ(error, c.error) << c.body;
  }
}
