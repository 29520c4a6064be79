#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/Transaction.h"

namespace devserver {

// Bearer tokens: random, handed out once, and kept in the sessions table only as a hash.
class AccessTokens {
 public:
  static std::string Issue(Transaction& tx, int64_t userId, int64_t now, int64_t expiresAt);
  // The user the token signs in, while it has not expired.
  static std::optional<int64_t> UserFor(Transaction& tx, std::string_view token, int64_t now);
  static std::optional<int64_t> ExpiresAt(Transaction& tx, std::string_view token);
};

}  // namespace devserver
