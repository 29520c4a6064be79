/*
 * Puts one agent peer into each room and keeps it there by owning it in a map keyed by room id.
 * The mutex guards the maps and the pattern switch.
 */
#include "devserver/RoomAgents.h"

#include <chrono>

#include "devserver/AgentVideoPattern.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomToken.h"

namespace devserver {

namespace {
constexpr int64_t kAgentTokenSeconds = 24 * 3600;
}  // namespace

RoomAgents::RoomAgents(std::string roomServiceUrl, std::string app, std::string roomKey)
    : url(std::move(roomServiceUrl)), appId(std::move(app)), key(std::move(roomKey)) {}

// Defined here, where the types held by the maps are complete; the header only declares them.
RoomAgents::~RoomAgents() = default;

bool RoomAgents::Send(const std::string& roomId) {
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string token =
      platform::RoomToken::Sign({appId, roomId, kAgentUserId, now + kAgentTokenSeconds}, key);
  auto agent = std::make_unique<platform::rtc::RoomPeer>(url);
  {
    // A new agent for a room replaces the one there (which leaves as it goes).
    std::lock_guard lock(mutex);
    // The pattern goes first, as it was built on the peer that the next line destroys.
    patterns.erase(roomId);
    agents.erase(roomId);
  }
  // Joins without the lock, so other rooms are not held up. After a failure the room has no agent,
  // since the former one is already gone.
  if (!agent->Join(roomId, kAgentUserId, token)) {
    return false;
  }
  std::lock_guard lock(mutex);
  if (testPattern) {
    patterns[roomId] = std::make_unique<AgentVideoPattern>(*agent);
  }
  agents[roomId] = std::move(agent);
  return true;
}

void RoomAgents::PublishTestPattern(bool on) {
  std::lock_guard lock(mutex);
  testPattern = on;
}

// The map keeps ownership: the pointer is good only until the next Send for this room or the end
// of this object.
platform::rtc::RoomPeer* RoomAgents::AgentIn(const std::string& roomId) {
  std::lock_guard lock(mutex);
  const auto it = agents.find(roomId);
  return it == agents.end() ? nullptr : it->second.get();
}

}  // namespace devserver
