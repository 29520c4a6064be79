#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// What the backend knows when it sends the agent into a room: whose room, and whether the app
// holds its first conversation there.
struct AgentRequest {
  std::string roomId;
  int64_t userId = 0;
  bool onboarding = false;
};

}  // namespace devserver
