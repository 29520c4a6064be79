/*
 * Runs requests through the NetworkManager singleton against a scripted server and checks both
 * ends: what the server saw, and what reached the caller, the log and the toasts. A typical test
 * scripts an answer, awaits the request on the fixture's `owner`, then reads the outcome,
 * server.Last() and `capture`. The callback forms are not awaited, so those tests step until a
 * callback sets their own flag. Headers, tokens, base and timeout are set on the shared instance,
 * so the order of changes and requests within a test matters.
 */
#include <thread>

#include "NetworkFixture.h"
#include "net/LoginRequest.h"
#include "net/LoginResponse.h"
#include "net/NetworkManagerExtensions.h"
#include "net/UserInfoResponse.h"
#include "platform/net/HttpHeaderRules.h"
#include "platform/uitree/UIDocument.h"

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
  // The caller's "content-TYPE" must lose to the JSON type although its spelling differs, while
  // "X-Trace" shows that another custom header passes.
  auto outcome = Await(network.PostAsync<LoginResponse>(
      "/api/auth/login", LoginRequest{"13800138000", "123456", ""},
      NetworkManager::HeaderMap{{"content-TYPE", "text/plain"}, {"X-Trace", "t1"}}));
  ASSERT_TRUE(outcome.value.has_value()) << outcome.failure;
  EXPECT_EQ(outcome.value->user_id, 3);
  const auto seen = server.Last();
  EXPECT_EQ(seen.body,
            R"({"phone_number":"13800138000","verification_code":"123456","referral_code":""})");
  EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json; charset=utf-8");
  // find gives one entry; the count shows that the dropped header did not travel beside it.
  EXPECT_EQ(seen.headers.count("Content-Type"), 1u);
  EXPECT_EQ(seen.headers.find("Accept")->second, "application/json");
  EXPECT_EQ(seen.headers.find("User-Agent")->second, "Companion-App/1.0");
  EXPECT_EQ(seen.headers.find("X-Trace")->second, "t1");
  // The code and the token never reach the log.
  EXPECT_FALSE(capture->Contains("123456"));
  EXPECT_FALSE(capture->Contains("\"abc\""));
  EXPECT_TRUE(capture->Contains("发送POST请求: " + server.Url() + "/api/auth/login, 数据: "));
}

TEST_F(NetworkManagerTest, HeaderNamesAreTheSameInAnyLetterCase) {
  server.Answer("/echo", 200, "{}");
  // What the server saw under `name`, in any letter case.
  auto values = [](const ScriptedServer::Seen& seen, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& [key, value] : seen.headers) {
      // Collects every match, so a header sent twice under two spellings gives two values and
      // fails the comparison with a one-element list.
      if (platform::HttpHeaderRules::SameName(key, name)) {
        found.push_back(value);
      }
    }
    return found;
  };
  NetworkManager& network = NetworkManager::Instance();
  // The lower-case name has to replace the built-in "Accept"; kept as a second entry, it would
  // send both values.
  network.SetDefaultHeader("accept", "text/plain");
  Await(network.GetAsync<std::string>("/echo",
                                      NetworkManager::HeaderMap{{"user-agent", "Custom/2"}}));
  EXPECT_EQ(values(server.Last(), "Accept"), std::vector<std::string>{"text/plain"});
  EXPECT_EQ(values(server.Last(), "User-Agent"), std::vector<std::string>{"Custom/2"});
  // A third spelling removes the same entry, and the next request then sends no Accept at all. Its
  // User-Agent is the default again, since the header given to the earlier request counted for
  // that one only.
  network.RemoveDefaultHeader("ACCEPT");
  Await(network.GetAsync<std::string>("/echo"));
  EXPECT_TRUE(values(server.Last(), "Accept").empty());
  EXPECT_EQ(values(server.Last(), "User-Agent"), std::vector<std::string>{"Companion-App/1.0"});
}

TEST_F(NetworkManagerTest, ARecordThatCannotBeWrittenFailsTheRequestWithoutSendingIt) {
  LoginRequest unwritable{"13800138000", "\xff\xfe", ""};  // not UTF-8
  auto outcome = Await(NetworkManager::Instance().PostAsync<LoginResponse>("/x", unwritable));
  EXPECT_FALSE(outcome);
  EXPECT_FALSE(outcome.failure.empty());

  std::string error;
  bool done = false;
  NetworkManager::Instance().Post<LoginResponse>(
      "/x", unwritable, [](LoginResponse) {},
      [&](std::string message) {
        error = message;
        done = true;
      });
  StepUntil([&] { return done; });
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(capture->Contains("POST请求失败: "));
  // Covers both attempts above: neither reached the server.
  EXPECT_EQ(server.Count(), 0u);
}

// The layer's reactions belong to the answer, not to the screen that asked: leaving the screen
// drops only its own continuation.
TEST_F(NetworkManagerTest, ReactionsToAnAnswerRunAfterTheAskingScreenIsGone) {
  // The delay holds the answer back until the asking screen has been destroyed.
  server.On("/later", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.status = 401;
    res.set_content("{}", "application/json");
  });
  platform::SceneObject& screen = loop->Scenes().CreateObject("leaving screen");
  auto& component = screen.AddComponent<platform::UIDocument>();
  bool continued = false;
  // The flag is a parameter and not a capture: a coroutine keeps its parameters in its frame, but
  // captures live in the closure, a temporary that is gone when the routine resumes.
  component.StartRoutine([](bool& flag) -> platform::Routine {
    co_await NetworkManager::Instance().GetAsync<std::string>("/later");
    flag = true;
  }(continued));
  loop->Scenes().Destroy(screen);
  Step();
  EXPECT_EQ(SettledScene(), "Login");
  EXPECT_TRUE(capture->Contains("未授权，可能需要重新登录"));
  EXPECT_TRUE(capture->Contains("请求失败: Unauthorized, 状态码: 401"));
  // Read last, after the 401 has been logged and the scene switched, so false means the
  // continuation was dropped and not merely still waiting.
  EXPECT_FALSE(continued);
}

TEST_F(NetworkManagerTest, PersistedTokenReplacesAnInstalledOneAndNoneLeavesItInPlace) {
  server.Answer("/echo", 200, "ok", "text/plain");
  NetworkManager& network = NetworkManager::Instance();
  network.SetAuthToken("installed");
  Await(network.GetAsync<std::string>("/echo"));
  EXPECT_EQ(server.Last().headers.find("Authorization")->second, "Bearer installed");

  // No SetAuthToken follows: the saved token is picked up by the next request and wins over the
  // installed one. Before the first request this test had saved none, and the installed token
  // stood.
  manager->saveUserInfo(1, "persisted");
  Await(network.GetAsync<std::string>("/echo"));
  EXPECT_EQ(server.Last().headers.find("Authorization")->second, "Bearer persisted");
}

// A body that is not JSON may hold its values in any shape: the log and the failure give its
// size, never its text.
TEST_F(NetworkManagerTest, StringRecordTakesTheBodyAsItIsAndBadJsonFailsWithItsSize) {
  server.Answer("/text", 200, "plain, not json", "text/plain");
  NetworkManager& network = NetworkManager::Instance();
  auto text = Await(network.GetAsync<std::string>("/text"));
  EXPECT_EQ(text.value, "plain, not json");

  auto parsed = Await(network.GetAsync<UserInfoResponse>("/text"));
  EXPECT_FALSE(parsed.value.has_value());
  // rfind with position 0 is a starts-with test. The parser's own words between this prefix and
  // the size are left open.
  EXPECT_EQ(parsed.failure.rfind("JSON解析失败: ", 0), 0u) << parsed.failure;
  const std::string size = ", 原始数据: <15 字节，不是 JSON，内容未记录>";
  // The length is compared first because the subtraction below would wrap round on a shorter
  // failure text.
  EXPECT_TRUE(parsed.failure.size() >= size.size() &&
              parsed.failure.compare(parsed.failure.size() - size.size(), size.size(), size) == 0)
      << parsed.failure;
  EXPECT_TRUE(capture->Contains("出现了一些问题!: JSON解析失败: "));
  EXPECT_FALSE(capture->Contains("plain, not json"));
}

TEST_F(NetworkManagerTest, StatusesGetTheirReactionsBeforeTheFailure) {
  struct Case {
    int status;
    const char* log;
    const char* toast;
  };
  // 502 is logged by its name, 418 by its number. A null toast skips the toast comparison for that
  // status.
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
    // The token in the body is there to be hidden: the failure quotes the answer's content, but
    // not this value.
    server.Answer("/status", c.status, R"({"message":"m","access_token":"leak"})");
    capture->Clear();
    // Toasts of earlier cases may still be alive, so the new one is counted from here.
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
  // Checked before SettledScene lets the switch finish: by the time the caller has its failure,
  // the change to Login is already under way.
  EXPECT_TRUE(Transitioning());
  EXPECT_TRUE(capture->Contains("未授权，可能需要重新登录"));
  EXPECT_EQ(SettledScene(), "Login");
}

TEST_F(NetworkManagerTest, ThrowingSuccessCallbackEndsInTheErrorCallback) {
  server.Answer("/ok", 200, R"({"success":true})");
  std::string error;
  bool done = false;
  // An exception from the success callback is caught by the layer; its what() text becomes the
  // error message, and the error callback sets `done`.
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
// Visit names the member for the record reader: {"value":4} under "data" ends up as value 4.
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
  // The HTTP status is 200 throughout, so the envelope's own flag decides. No value means the
  // success callback must not run; without a message the error callback gets the fixed text
  // "请求失败".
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
