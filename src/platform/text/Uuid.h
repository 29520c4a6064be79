#pragma once

#include <string>

namespace platform {

class Uuid {
 public:
  // A random version-4 UUID in lowercase 8-4-4-4-12 form.
  static std::string NewV4();
};

}  // namespace platform
