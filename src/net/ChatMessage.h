#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One message of the transcript, as it travels and as it is kept; created_at in Unix epoch
// milliseconds.
struct ChatMessage {
  std::optional<std::string> id{};
  int user_id{};
  std::optional<std::string> message_content{};
  bool isUser{};
  int64_t created_at{};
  std::optional<std::string> avatar{};

  // An entry read from the backend fills its fields from the answer.
  ChatMessage() = default;
  // An entry made on this device: a new random id, no author id, no avatar.
  ChatMessage(std::optional<std::string> content, bool fromUser, int64_t createdAt);

  template <class V>
  void Visit(V&& v) {
    v("id", id);
    v("user_id", user_id);
    v("message_content", message_content);
    v("isUser", isUser);
    v("created_at", created_at);
    v("avatar", avatar);
  }
};

}  // namespace app
