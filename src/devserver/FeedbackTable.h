/*
 * Stateless write access to the feedback table, within a transaction the caller owns.
 */
#pragma once

#include <cstdint>
#include <string>

#include "devserver/Transaction.h"

namespace devserver {

class FeedbackTable {
 public:
  static void Insert(Transaction& tx, int64_t userId, const std::string& content, int64_t now);
};

}  // namespace devserver
