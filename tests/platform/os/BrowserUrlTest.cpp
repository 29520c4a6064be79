#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/os/BrowserUrl.h"
#include "platform/os/OsServices.h"

using namespace platform;

namespace {

struct UrlCase {
  const char* what;
  std::string url;
  bool opens;
};

const UrlCase kCases[] = {
    {"https page", "https://companion.example.com/privacy-policy.html", true},
    {"https with port, query and fragment", "https://example.org:8443/a?b=c&d=%20#top", true},
    {"scheme in capitals", "HTTPS://example.org/", true},
    {"cleartext http", "http://example.org/", false},
    {"file", "file:///etc/passwd", false},
    {"javascript", "javascript:alert(1)", false},
    {"data", "data:text/html,<script>alert(1)</script>", false},
    {"custom scheme", "companion://open?x=1", false},
    {"another program's scheme", "ms-settings:", false},
    {"no scheme", "example.org/privacy", false},
    {"https without slashes", "https:example.org", false},
    {"user and password", "https://user:pass@example.org/", false},
    {"user in front of a host", "https://example.org@evil.test/", false},
    {"no host", "https:///path", false},
    {"port only", "https://:443/", false},
    {"double quote", "https://example.org/\"; rm -rf ~; \"", false},
    {"single quote", "https://example.org/'$(id)'", false},
    {"back quote", "https://example.org/`id`", false},
    {"space", "https://example.org/a b", false},
    {"new line", "https://example.org/\nfile:///etc/passwd", false},
    {"carriage return", "https://example.org/\r", false},
    {"tab", "https://example.org/\t", false},
    {"nul byte", std::string("https://example.org/\0x", 21), false},
    {"backslash", "https://example.org\\@evil.test/", false},
    {"angle brackets", "https://example.org/<b>", false},
    {"non-ASCII", "https://例子.测试/", false},
    {"empty", "", false},
    {"over-long", "https://example.org/" + std::string(BrowserUrl::kMaxLength, 'a'), false},
    {"just at the limit", "https://example.org/" + std::string(BrowserUrl::kMaxLength - 20, 'a'),
     true},
};

}  // namespace

TEST(BrowserUrl, OnlyWellFormedHttpsAddressesOpen) {
  auto log = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(log);
  for (const UrlCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FrameLoop loop;
    OsServices os(loop);
    log->Clear();
    os.GetBrowser().OpenUrl(c.url);
    EXPECT_EQ(!os.GetBrowser().Opened().empty(), c.opens);
    EXPECT_EQ(BrowserUrl::Problem(c.url).has_value(), !c.opens);
    if (!c.opens) {
      EXPECT_TRUE(log->Contains("Browser: an address was not opened"));
      if (c.url.size() > 12) {
        EXPECT_FALSE(log->Contains(c.url)) << "the address stays out of the log";
      }
    }
  }
  Logger::Instance().RemoveSink(log);
}
