#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "net/ChatMessage.h"

namespace app {

// The history: newest message first.
struct ChatHistoryData {
  std::vector<ChatMessage> messages{};

  template <class V>
  void Visit(V&& v) {
    v("messages", messages);
  }
};

}  // namespace app
