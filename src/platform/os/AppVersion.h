#pragma once

#include <string>

namespace platform {

class AppVersion {
 public:
  // The build's version, from the project version.
  static std::string Version();
};

}  // namespace platform
