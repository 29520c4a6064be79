/*
 * Decides which addresses may be contacted and which may use a proxy, with libcurl's own URL
 * parser splitting them. Refusal holds the main rule; RedirectRefusal resolves the target to a
 * full address and applies that same rule. The loopback test is shared by the cleartext and proxy
 * decisions, so both agree on what counts as this machine.
 */
#include "platform/net/HttpUrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// Any scheme parses, so a refused one is named as such rather than called malformed.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct PartDeleter {
  void operator()(char* part) const { curl_free(part); }
};

// Copies one part of a parsed URL; a part that is absent or cannot be read gives nothing.
std::optional<std::string> Part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || raw == nullptr) {
    return std::nullopt;
  }
  // libcurl allocated the text, so it must go back through curl_free, even if making the string
  // throws.
  std::unique_ptr<char, PartDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace

bool HttpUrlPolicy::IsLoopbackHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host.size() == 9 && ::strncasecmp(host.data(), "localhost", 9) == 0) {
    return true;
  }
  // inet_pton needs a null-terminated string, which a view does not promise.
  const std::string text(host);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    return IN6_IS_ADDR_LOOPBACK(&v6);
  }
  return false;
}

bool HttpUrlPolicy::MayUseProxy(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), kParseFlags) != CURLUE_OK) {
    // An address that does not parse gets no proxy.
    return false;
  }
  return Part(parsed.get(), CURLUPART_SCHEME).value_or("") == "https" &&
         !IsLoopbackHost(Part(parsed.get(), CURLUPART_HOST).value_or(""));
}

std::string HttpUrlPolicy::NoProxyHosts() {
  std::string hosts = "localhost,127.0.0.0/8,::1";
  // The lower-case variable wins if it is set and not empty; the two are not merged. With
  // no_proxy=a.test the list ends in "::1,a.test".
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* more = std::getenv(name); more != nullptr && *more != '\0') {
      // "*" would be kept as it is: no proxy for anything is the safe reading anyway.
      hosts += ",";
      hosts += more;
      break;
    }
  }
  return hosts;
}

std::optional<std::string> HttpUrlPolicy::Refusal(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), kParseFlags) != CURLUE_OK) {
    return "Malformed URL: " + url;
  }
  const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME).value_or("");
  if (scheme == "https") {
    return std::nullopt;
  }
  if (scheme != "http") {
    return "Only http and https URLs are allowed, not " + scheme;
  }
  const std::string host = Part(parsed.get(), CURLUPART_HOST).value_or("");
  if (!IsLoopbackHost(host)) {
    return "Cleartext HTTP is allowed only to this machine, not to " + host;
  }
  return std::nullopt;
}

std::optional<std::string> HttpUrlPolicy::RedirectRefusal(const std::string& from,
                                                          const std::string& location) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // Setting a relative reference over an absolute URL resolves it the way a redirect does.
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, from.c_str(), kParseFlags) != CURLUE_OK ||
      curl_url_set(parsed.get(), CURLUPART_URL, location.c_str(), kParseFlags) != CURLUE_OK) {
    return "Malformed redirect to " + location;
  }
  const std::optional<std::string> target = Part(parsed.get(), CURLUPART_URL);
  if (!target) {
    return "Malformed redirect to " + location;
  }
  if (auto refusal = Refusal(*target)) {
    return "Redirect refused: " + *refusal;
  }
  return std::nullopt;
}

}  // namespace platform
