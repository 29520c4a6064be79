#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "devserver/AgentRequest.h"

namespace devserver {

class AgentVideoPattern;
class DevServer;
class RoomAgent;

// The agents the backend sends into rooms: one per room, joined as user "bot" with a room token
// of the backend's own, working on the backend's store, clock and agent settings. A new agent for
// a room replaces the one there. Thread-safe; the backend must outlive it.
class RoomAgents {
 public:
  RoomAgents(std::string roomServiceUrl, DevServer& backend);
  ~RoomAgents();
  RoomAgents(const RoomAgents&) = delete;
  RoomAgents& operator=(const RoomAgents&) = delete;

  // True once the agent has joined the request's room.
  bool Send(const AgentRequest& request);
  // The backend has answered this user's history request.
  void HistoryAnswered(int64_t userId);
  // For agents sent from now on: each publishes moving colour bars as its video. Off by default.
  void PublishTestPattern(bool on);

 private:
  std::string url;
  DevServer& backend;
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<RoomAgent>> agents;
  // Declared after the agents: each pattern stops before its agent's peer goes.
  bool testPattern = false;
  std::map<std::string, std::unique_ptr<AgentVideoPattern>> patterns;
};

}  // namespace devserver
