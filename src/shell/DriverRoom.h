#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class AppRuntime;
class DriverFields;

// The driver's commands about the room and audio: the room's state, the messages the app sent,
// a message from the agent's side, the microphone's input and what was heard.
class DriverRoom {
 public:
  using Json = nlohmann::ordered_json;

  static Json Room(AppRuntime& runtime, const DriverFields& fields);
  static Json Mic(const DriverFields& fields);
  static Json Audio(AppRuntime& runtime, const DriverFields& fields);
};

}  // namespace shell
