#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devserver/Transaction.h"

namespace devserver {

class SmsCodeTable {
 public:
  struct Row {
    int64_t id = 0;
    std::string code;
    int64_t createdAt = 0;
    int64_t expiresAt = 0;
    std::optional<int64_t> usedAt;
    int64_t wrongTries = 0;
  };

  // The phone number's most recent code: only that one can sign in, so a new code replaces the
  // ones before it.
  static std::optional<Row> Latest(Transaction& tx, const std::string& phoneNumber);
  static void Insert(Transaction& tx, const std::string& phoneNumber, const std::string& code,
                     int64_t now, int64_t expiresAt);
  static void MarkUsed(Transaction& tx, int64_t id, int64_t now);
  static void CountWrongTry(Transaction& tx, int64_t id);
};

}  // namespace devserver
