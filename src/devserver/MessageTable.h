#pragma once

#include <cstdint>
#include <vector>

#include "devserver/StoredMessage.h"
#include "devserver/Transaction.h"

namespace devserver {

class MessageTable {
 public:
  static void Insert(Transaction& tx, const StoredMessage& message);
  // Newest first by arrival: the order of insertion, whatever the time stamps say (a reply is
  // stamped with its first words, and an app's clock may have run ahead in an earlier run).
  static std::vector<StoredMessage> Recent(Transaction& tx, int64_t userId, int64_t limit);
};

}  // namespace devserver
