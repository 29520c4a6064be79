#pragma once

#include <cstdint>
#include <string>

namespace app {

// "text_update": the agent was interrupted; `content` is what it had said of the reply whose
// transcript entry has `created_at` equal to `timestamp`.
struct TextUpdateMessage {
  std::string msg_type{};
  std::string content{};
  int64_t timestamp{};

  template <class V>
  void Visit(V&& v) {
    v("msg_type", msg_type);
    v("content", content);
    v("timestamp", timestamp);
  }
};

}  // namespace app
