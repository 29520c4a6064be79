#pragma once

#include <mutex>
#include <string_view>

#include "devserver/Database.h"
#include "devserver/SqliteStatement.h"

namespace devserver {

// Exclusive use of the database: locks it and begins a transaction; rolls back unless
// committed, so a handler that throws leaves nothing half-written.
class Transaction {
 public:
  explicit Transaction(Database& database);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(database.Prepared(sql)); }
  int64_t LastInsertId() const;
  void Commit();

 private:
  Database& database;
  std::unique_lock<std::mutex> lock;
  bool open = false;
};

}  // namespace devserver
