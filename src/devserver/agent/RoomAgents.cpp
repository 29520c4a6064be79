/*
 * Puts one agent into each requested room and keeps it in a map keyed by room id. Send signs a
 * room token, drops the agent already in that room, joins a new one and files it only once the
 * join has succeeded. One mutex guards both maps and the test pattern flag, while the join itself
 * runs outside it.
 */
#include "devserver/agent/RoomAgents.h"

#include <chrono>

#include "devserver/AgentVideoPattern.h"
#include "devserver/DevServer.h"
#include "devserver/agent/RoomAgent.h"
#include "platform/rtc/RoomToken.h"

namespace devserver {

namespace {
constexpr int64_t kAgentTokenSeconds = 24 * 3600;
}  // namespace

RoomAgents::RoomAgents(std::string roomServiceUrl, DevServer& server)
    : url(std::move(roomServiceUrl)), backend(server) {}

RoomAgents::~RoomAgents() = default;

bool RoomAgents::Send(const AgentRequest& request) {
  // The room service checks tokens by the wall clock, whatever the backend's clock says.
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const DevServerOptions& options = backend.Context().options;
  const std::string token = platform::RoomToken::Sign(
      {options.roomAppId, request.roomId, RoomAgent::kUserId, now + kAgentTokenSeconds},
      options.roomKey);
  {
    // The one there leaves as it goes.
    std::lock_guard lock(mutex);
    // The pattern was built on the agent's peer, so it has to be destroyed first.
    patterns.erase(request.roomId);
    agents.erase(request.roomId);
  }
  auto agent = std::make_unique<RoomAgent>(url, request, backend);
  // The earlier agent is already gone, so a failed join puts nothing in its place.
  if (!agent->Join(token)) {
    return false;
  }
  std::lock_guard lock(mutex);
  if (testPattern) {
    patterns[request.roomId] = std::make_unique<AgentVideoPattern>(agent->Peer());
  }
  agents[request.roomId] = std::move(agent);
  return true;
}

void RoomAgents::PublishTestPattern(bool on) {
  std::lock_guard lock(mutex);
  testPattern = on;
}

void RoomAgents::HistoryAnswered(int64_t userId) {
  std::lock_guard lock(mutex);
  // A user may have agents in several rooms, so the scan goes on after a match.
  for (const auto& [room, agent] : agents) {
    if (agent->UserId() == userId) {
      agent->HistoryAnswered();
    }
  }
}

}  // namespace devserver
