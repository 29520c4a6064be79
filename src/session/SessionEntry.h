#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// One line of a session recording: its offset from the start of the conversation, and what
// happened then. A recording starts with a "start" line (the wall clock then, the signed-in
// user), followed by room messages "received" (with their sender) and "sent" (with the send's
// result), and backend "answer"s (the endpoint's path, the status, the body) in the order they
// reached the client.
struct SessionEntry {
  enum class Kind { Start, Received, Sent, Answer };

  Kind kind = Kind::Start;
  int64_t offsetMs = 0;
  // Start.
  int64_t wallMs = 0;
  std::string userId;
  // Received: the sender; Answer: the endpoint's path.
  std::string from;
  std::string path;
  // Received and Sent: the message; Answer: the body.
  std::string text;
  // Sent: the send's result; Answer: the status.
  int64_t result = 0;

  nlohmann::ordered_json ToJson() const;
  // None for a line that is no entry.
  static std::optional<SessionEntry> FromJson(const nlohmann::json& line);
};

}  // namespace app
