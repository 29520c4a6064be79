#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class AppRuntime;
class DriverFields;

// The driver's `character` command: what the main screen's character is doing now.
class DriverCharacter {
 public:
  using Json = nlohmann::ordered_json;

  static Json Describe(AppRuntime& runtime, const DriverFields& fields);
};

}  // namespace shell
