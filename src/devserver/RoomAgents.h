#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::rtc {
class RoomPeer;
}

namespace devserver {

class AgentVideoPattern;

// The agents the backend sends into rooms: one peer per room, joined as user "bot" with a room
// token of the backend's own. For now an agent is silent: it joins and stays until the backend
// stops or sends another agent into the same room. With the test pattern on, each agent publishes
// moving colour bars as its video. Thread-safe.
class RoomAgents {
 public:
  static constexpr const char* kAgentUserId = "bot";

  RoomAgents(std::string roomServiceUrl, std::string appId, std::string key);
  ~RoomAgents();
  RoomAgents(const RoomAgents&) = delete;
  RoomAgents& operator=(const RoomAgents&) = delete;

  // True once the agent has joined `roomId`.
  bool Send(const std::string& roomId);
  platform::rtc::RoomPeer* AgentIn(const std::string& roomId);
  // For agents sent from now on; off by default.
  void PublishTestPattern(bool on);

 private:
  std::string url;
  std::string appId;
  std::string key;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<platform::rtc::RoomPeer>> agents;
  // Declared after the agents: each stops before its peer goes.
  bool testPattern = false;
  std::map<std::string, std::unique_ptr<AgentVideoPattern>> patterns;
};

}  // namespace devserver
