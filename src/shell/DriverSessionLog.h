#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class AppRuntime;
class DriverFields;

// The driver's commands about a conversation as a whole: its turns' latency, and a recorded
// session played back into the client.
class DriverSessionLog {
 public:
  using Json = nlohmann::ordered_json;

  static Json Metrics(AppRuntime& runtime, const DriverFields& fields);
  static Json Replay(AppRuntime& runtime, const DriverFields& fields);
};

}  // namespace shell
