#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

#include "LoopbackServer.h"
#include "StepUntil.h"
#include "TestCertificates.h"
#include "platform/engine/FrameLoop.h"
#include "platform/net/HttpClient.h"

using namespace platform;

namespace {

class HttpsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certificates = std::make_unique<TestCertificates>(); }
  static void TearDownTestSuite() { certificates.reset(); }

  void SetUp() override { ASSERT_TRUE(certificates->Ready()) << certificates->Problem(); }

  // One GET to a server presenting certificate `name`, with the test CA trusted.
  HttpResponse Fetch(const std::string& name) {
    LoopbackServer server(certificates->CertFile(name), certificates->KeyFile(name));
    server.Http().Get("/", [this](const httplib::Request&, httplib::Response& res) {
      ++handled;
      res.set_content("secure", "text/plain");
    });
    server.Start();
    std::optional<HttpResponse> answer;
    {
      HttpClient client(loop.Queue(), HttpClientOptions{.caBundlePath = certificates->CaFile()});
      HttpRequest request;
      request.url = server.Url("/");
      request.timeoutSeconds = 5;
      client.Send(request, [&](HttpResponse response) { answer = std::move(response); });
      EXPECT_TRUE(StepUntil(loop, [&] { return answer.has_value(); }));
    }
    return answer.value_or(HttpResponse{});
  }

  static std::unique_ptr<TestCertificates> certificates;
  FrameLoop loop;
  std::atomic<int> handled{0};
};

std::unique_ptr<TestCertificates> HttpsTest::certificates;

}  // namespace

TEST_F(HttpsTest, CertificateFromTheTrustedAuthorityForThisHostIsAccepted) {
  const HttpResponse response = Fetch("good");
  ASSERT_FALSE(response.Failed()) << response.error->message;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "secure");
}

TEST_F(HttpsTest, WrongHostSelfSignedAndExpiredCertificatesFailBeforeAnyRequest) {
  for (const std::string name : {"wronghost", "selfsigned", "expired"}) {
    const HttpResponse response = Fetch(name);
    ASSERT_TRUE(response.Failed()) << name;
    EXPECT_EQ(response.error->code, 60) << name << ": " << response.error->message;
    EXPECT_EQ(response.status, 0) << name;
  }
  EXPECT_EQ(handled, 0);
}
