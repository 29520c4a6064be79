#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class AppRuntime;
class DriverFields;

// The driver's commands about the conversation's chat: the bubbles shown, the transcript kept,
// and typed text sent as a person would send it.
class DriverChat {
 public:
  using Json = nlohmann::ordered_json;

  static Json Bubbles(AppRuntime& runtime, const DriverFields& fields);
  static Json Transcript(const DriverFields& fields);
  static Json Say(AppRuntime& runtime, const DriverFields& fields);
};

}  // namespace shell
