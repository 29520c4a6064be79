/*
 * Cuts trailing slashes off the configured addresses so that paths join cleanly: "host//" becomes
 * "host", its base address is "host/", and an empty address gives "/".
 */
#include "app/AppSettings.h"

namespace app {

namespace {

std::string WithoutTrailingSlashes(std::string address) {
  while (!address.empty() && address.back() == '/') {
    address.pop_back();
  }
  return address;
}

}  // namespace

std::string AppSettings::BackendOrigin() const {
  return WithoutTrailingSlashes(backendUrl);
}

std::string AppSettings::SiteOrigin() const {
  return WithoutTrailingSlashes(siteUrl);
}

std::string AppSettings::BaseUrl() const {
  return BackendOrigin() + "/";
}

}  // namespace app
