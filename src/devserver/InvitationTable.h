#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/Transaction.h"

namespace devserver {

class InvitationTable {
 public:
  struct Row {
    std::string code;
    std::optional<int64_t> usedBy;
  };

  // Codes are kept in upper case and compared without regard to ASCII case, as people type
  // them; surrounding white space is dropped.
  static std::string Normalized(std::string_view code);
  // Adds the code unless it is already known (its used state stays).
  static void Seed(Transaction& tx, const std::string& code);
  static std::optional<Row> Find(Transaction& tx, const std::string& code);
  static std::vector<Row> All(Transaction& tx);
  static void MarkUsed(Transaction& tx, const std::string& code, int64_t userId, int64_t now);
};

}  // namespace devserver
