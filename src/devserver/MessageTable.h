#pragma once

#include <cstdint>
#include <vector>

#include "devserver/StoredMessage.h"
#include "devserver/Transaction.h"

namespace devserver {

class MessageTable {
 public:
  static void Insert(Transaction& tx, const StoredMessage& message);
  // Newest first; messages with the same time stamp come in reverse order of insertion.
  static std::vector<StoredMessage> Recent(Transaction& tx, int64_t userId, int64_t limit);
};

}  // namespace devserver
