/*
 * Holds the database's mutex for the object's whole life around one SQLite transaction, so a
 * thread must not open a second one meanwhile.
 */
#include "devserver/Transaction.h"

#include <sqlite3.h>

namespace devserver {

Transaction::Transaction(Database& database) : database(database), lock(database.mutex) {
  database.Execute("BEGIN IMMEDIATE");
  open = true;
}

Transaction::~Transaction() {
  if (open) {
    sqlite3_exec(database.connection, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

int64_t Transaction::LastInsertId() const {
  return sqlite3_last_insert_rowid(database.connection);
}

void Transaction::Commit() {
  // If this throws, open stays true and the destructor rolls back.
  database.Execute("COMMIT");
  open = false;
}

}  // namespace devserver
