/*
 * Issues session tokens and looks them up by hash. The plain token leaves only as the result of
 * Issue; both lookups hash their argument and match the stored hash. None of the methods commits,
 * so a new token lasts only if the caller commits its transaction.
 */
#include "devserver/AccessTokens.h"

#include "devserver/SecureRandom.h"
#include "devserver/TokenHash.h"

namespace devserver {

std::string AccessTokens::Issue(Transaction& tx, int64_t userId, int64_t now, int64_t expiresAt) {
  std::string token = SecureRandom::Hex(32);
  tx.Prepare(
        "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .Bind(TokenHash::Of(token), userId, now, expiresAt)
      .Run();
  return token;
}

std::optional<int64_t> AccessTokens::UserFor(Transaction& tx, std::string_view token, int64_t now) {
  if (token.empty()) {
    return std::nullopt;
  }
  // The comparison is strict: a token with `expires_at` 1000 is already refused at `now` 1000.
  auto query = tx.Prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
  query.Bind(TokenHash::Of(token), now);
  if (!query.Step()) {
    return std::nullopt;
  }
  return query.Int(0);
}

std::optional<int64_t> AccessTokens::ExpiresAt(Transaction& tx, std::string_view token) {
  // Expiry is not checked here, so an expired token still yields its time.
  auto query = tx.Prepare("SELECT expires_at FROM sessions WHERE token_hash = ?");
  query.Bind(TokenHash::Of(token));
  if (!query.Step()) {
    return std::nullopt;
  }
  return query.Int(0);
}

}  // namespace devserver
