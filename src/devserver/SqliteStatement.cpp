/*
 * Wraps one use of a prepared SQLite statement: bind the parameters, step to a row, then read that
 * row's columns. Column reads belong after a Step() that returned true. SQLite counts parameters
 * from 1 but result columns from 0.
 */
#include "devserver/SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace devserver {

// Resetting and clearing here hands the statement back with no open cursor and no old values
// bound.
SqliteStatement::~SqliteStatement() {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  // sqlite3_step reports success only by the two codes above, so Check throws on whatever reaches
  // it.
  Check(result);
  return false;
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement, column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement, column);
  if (text == nullptr) {
    return {};
  }
  // The length comes from SQLite, not from a terminator, so text with embedded NUL bytes is kept
  // whole.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
  if (IsNull(column)) {
    return std::nullopt;
  }
  return Text(column);
}

std::optional<int64_t> SqliteStatement::OptionalInt(int column) const {
  if (IsNull(column)) {
    return std::nullopt;
  }
  return Int(column);
}

void SqliteStatement::BindOne(int index, int64_t value) {
  Check(sqlite3_bind_int64(statement, index, value));
}

void SqliteStatement::BindOne(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may die before Step().
  Check(sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8));
}

void SqliteStatement::BindOne(int index, std::nullopt_t) {
  Check(sqlite3_bind_null(statement, index));
}

void SqliteStatement::Check(int result) const {
  if (result != SQLITE_OK) {
    throw std::runtime_error(std::string("sqlite: ") +
                             sqlite3_errmsg(sqlite3_db_handle(statement)));
  }
}

}  // namespace devserver
