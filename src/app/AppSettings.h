#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace app {

// What the app is configured with at start: where its backend is, where it keeps its data
// (none: nothing is kept between runs), and the web site that holds the privacy policy and user
// agreement.
struct AppSettings {
  static constexpr const char* kDefaultSiteUrl = "https://companion.example.com";

  std::string backendUrl;
  std::filesystem::path dataDir;
  std::string siteUrl = kDefaultSiteUrl;
  // Certificate authorities to trust instead of the system's (tests bring their own).
  std::string caBundlePath;
  // The room service (ws:// on this machine or wss://); empty: none is known yet.
  std::string roomUrl;
  // Answers larger than this are refused (0: no limit).
  size_t maxAnswerBytes = 16 * 1024 * 1024;

  // Backend address with exactly one trailing "/", as the HTTP layer's base address.
  std::string BaseUrl() const;
  // The backend address without trailing "/", for absolute endpoint addresses.
  std::string BackendOrigin() const;
  // The web site address without trailing "/", for its page paths.
  std::string SiteOrigin() const;
};

}  // namespace app
