#include "app/AppSettings.h"

namespace app {

AppSettings& AppSettings::Instance() {
  static AppSettings settings;
  return settings;
}

std::string AppSettings::BackendOrigin() const {
  std::string origin = backendUrl;
  while (!origin.empty() && origin.back() == '/') {
    origin.pop_back();
  }
  return origin;
}

std::string AppSettings::BaseUrl() const {
  return BackendOrigin() + "/";
}

}  // namespace app
