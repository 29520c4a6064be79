#include "platform/net/HttpUrlPolicy.h"

#include <gtest/gtest.h>

using platform::HttpUrlPolicy;

TEST(HttpUrlPolicyTest, OnlyThisMachineCountsAsLoopback) {
  for (const char* host : {"127.0.0.1", "127.255.3.9", "[::1]", "::1", "localhost", "LocalHost"}) {
    EXPECT_TRUE(HttpUrlPolicy::IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"128.0.0.1", "10.0.0.1", "::2", "[::ffff:8.8.8.8]",
                           "localhost.evil.test", "127.0.0.1.evil.test", ""}) {
    EXPECT_FALSE(HttpUrlPolicy::IsLoopbackHost(host)) << host;
  }
}

TEST(HttpUrlPolicyTest, HttpsGoesAnywhereAndHttpOnlyToLoopback) {
  EXPECT_FALSE(HttpUrlPolicy::Refusal("https://api.example.com/x"));
  EXPECT_FALSE(HttpUrlPolicy::Refusal("http://127.0.0.1:8080/api"));
  EXPECT_FALSE(HttpUrlPolicy::Refusal("http://[::1]:8080/"));
  EXPECT_FALSE(HttpUrlPolicy::Refusal("HTTP://LOCALHOST/"));
  EXPECT_TRUE(HttpUrlPolicy::Refusal("http://api.example.com/x"));
  EXPECT_TRUE(HttpUrlPolicy::Refusal("ftp://127.0.0.1/x"));
  EXPECT_TRUE(HttpUrlPolicy::Refusal("not a url"));
}

TEST(HttpUrlPolicyTest, RelativeRedirectsResolveAgainstTheCurrentUrl) {
  EXPECT_FALSE(HttpUrlPolicy::RedirectRefusal("http://127.0.0.1:9/a/b", "../c"));
  EXPECT_FALSE(HttpUrlPolicy::RedirectRefusal("https://api.example.com/a", "/b"));
  // A scheme-relative target keeps cleartext; stepping down from https to http elsewhere is
  // refused.
  EXPECT_TRUE(HttpUrlPolicy::RedirectRefusal("http://127.0.0.1/a", "//evil.test/x"));
  EXPECT_TRUE(
      HttpUrlPolicy::RedirectRefusal("https://api.example.com/a", "http://api.example.com/a"));
}

TEST(HttpUrlPolicyTest, OnlyHttpsToAnotherMachineMayGoThroughAProxy) {
  EXPECT_TRUE(HttpUrlPolicy::MayUseProxy("https://api.example.com/v1"));
  for (const char* direct :
       {"http://127.0.0.1:8080/api", "https://127.0.0.1:8443/", "https://localhost/",
        "https://[::1]:9/", "http://example.com/", "not a url"}) {
    EXPECT_FALSE(HttpUrlPolicy::MayUseProxy(direct)) << direct;
  }
}
