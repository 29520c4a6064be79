#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "net/ChatMessage.h"

namespace app {

// The history: newest message first.
struct ChatHistoryData {
  // Absent when the answer has none; an empty list is a history without messages.
  std::optional<std::vector<ChatMessage>> messages{};

  template <class V>
  void Visit(V&& v) {
    v("messages", messages);
  }
};

}  // namespace app
