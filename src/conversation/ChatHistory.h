#pragma once

#include <vector>

#include "net/ChatMessage.h"

namespace app {

// The transcript: oldest message first.
struct ChatHistory {
  std::vector<ChatMessage> messages{};
};

}  // namespace app
