#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// One line of a user's conversation, as the recent-messages answer carries it.
struct StoredMessage {
  std::string id;
  int64_t userId = 0;
  std::string messageContent;
  bool isUser = false;
  int64_t createdAt = 0;  // Unix epoch milliseconds
  std::string avatar;
};

}  // namespace devserver
