/*
 * Reads and writes the users table through the caller's Transaction, which the caller must commit
 * for changes to last. Both lookups share one column list and one row reader. The writers chain
 * Prepare, Bind and Run in a single expression, so each statement is reset at its semicolon.
 */
#include "devserver/UserTable.h"

namespace devserver {

namespace {

// ReadOne reads these columns by position, so a change in the order here needs the same change
// there. The trailing space separates the WHERE that callers append.
constexpr const char* kColumns =
    "SELECT id, phone_number, nickname, age, onboarding, status, created_at, updated_at, "
    "last_login_at FROM users ";

std::optional<UserTable::Row> ReadOne(SqliteStatement& query) {
  // Only the first row is read; the statement's destructor resets it with the rest unread.
  if (!query.Step()) {
    return std::nullopt;
  }
  UserTable::Row row;
  row.id = query.Int(0);
  row.phoneNumber = query.Text(1);
  row.nickname = query.OptionalText(2);
  row.age = query.Int(3);
  row.onboarding = query.Int(4);
  row.status = query.Int(5);
  row.createdAt = query.Int(6);
  row.updatedAt = query.Int(7);
  row.lastLoginAt = query.OptionalInt(8);
  return row;
}

}  // namespace

std::optional<UserTable::Row> UserTable::FindById(Transaction& tx, int64_t id) {
  auto query = tx.Prepare(std::string(kColumns) + "WHERE id = ?");
  query.Bind(id);
  return ReadOne(query);
}

std::optional<UserTable::Row> UserTable::FindByPhone(Transaction& tx,
                                                     const std::string& phoneNumber) {
  auto query = tx.Prepare(std::string(kColumns) + "WHERE phone_number = ?");
  query.Bind(phoneNumber);
  return ReadOne(query);
}

int64_t UserTable::Insert(Transaction& tx, const std::string& phoneNumber, int64_t now) {
  tx.Prepare("INSERT INTO users (phone_number, created_at, updated_at) VALUES (?, ?, ?)")
      .Bind(phoneNumber, now, now)
      .Run();
  // Must follow the insert directly: the id is the connection's last one, and another insert in
  // this transaction would replace it.
  return tx.LastInsertId();
}

void UserTable::SetProfile(Transaction& tx, int64_t id, const std::string& nickname, int64_t age,
                           int64_t now) {
  tx.Prepare("UPDATE users SET nickname = ?, age = ?, updated_at = ? WHERE id = ?")
      .Bind(nickname, age, now, id)
      .Run();
}

// An unknown id matches no row and passes without an error, as in the other updates.
void UserTable::CompleteOnboarding(Transaction& tx, int64_t id, int64_t now) {
  tx.Prepare("UPDATE users SET onboarding = 1, updated_at = ? WHERE id = ?").Bind(now, id).Run();
}

// Leaves updated_at alone, unlike the two profile updates.
void UserTable::RecordLogin(Transaction& tx, int64_t id, int64_t now) {
  tx.Prepare("UPDATE users SET last_login_at = ? WHERE id = ?").Bind(now, id).Run();
}

}  // namespace devserver
