/*
 * Builds a locally made message under a fresh version 4 UUID; user_id stays 0 and avatar stays
 * empty.
 */
#include "net/ChatMessage.h"

#include <utility>

#include "platform/text/Uuid.h"

namespace app {

ChatMessage::ChatMessage(std::optional<std::string> content, bool fromUser, int64_t createdAt)
    : id(platform::Uuid::NewV4()),
      message_content(std::move(content)),
      isUser(fromUser),
      created_at(createdAt) {}

}  // namespace app
