#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "net/ChatHistoryData.h"

namespace app {

// Answer of GET /api/user/recent_messages.
struct ChatHistoryResponse {
  bool success{};
  std::optional<std::string> message{};
  // Absent when the answer has none.
  std::optional<ChatHistoryData> data{};

  // Read on the fast parser: a history can hold thousands of messages. Throws JsonRecordError.
  static ChatHistoryResponse ReadAnswer(std::string_view text);

  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("data", data);
  }
};

}  // namespace app
