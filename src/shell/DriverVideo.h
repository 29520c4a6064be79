#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class DriverFields;

// The driver's `video` command: one generated frame fed to the main screen's video element, and
// what its player made of it.
class DriverVideo {
 public:
  using Json = nlohmann::ordered_json;

  static Json Video(const DriverFields& fields);
};

}  // namespace shell
