#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// "text_update": the agent was interrupted; `content` is what it had said of the reply whose
// transcript entry has `created_at` equal to `timestamp`. A `content` that is missing or not a
// string is absent, as a null member is in every record.
struct TextUpdateMessage {
  std::string msg_type{};
  std::optional<std::string> content{};
  int64_t timestamp{};

  template <class V>
  void Visit(V&& v) {
    v("msg_type", msg_type);
    v("content", content);
    v("timestamp", timestamp);
  }
};

}  // namespace app
