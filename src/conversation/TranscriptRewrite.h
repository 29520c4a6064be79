#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/ChatMessage.h"

namespace app {

// The transcript after the agent was interrupted.
class TranscriptRewrite {
 public:
  // Finds the oldest entry created at `timestamp`; without one, nothing changes and the result
  // is empty. Otherwise that entry's content becomes `content` (in the given list) and the result
  // keeps, in order, the entries up to `timestamp` and every entry of the user: the agent's
  // later replies were never heard to the end.
  static std::optional<std::vector<ChatMessage>> Apply(std::vector<ChatMessage>& transcript,
                                                       int64_t timestamp,
                                                       const std::optional<std::string>& content);
};

}  // namespace app
