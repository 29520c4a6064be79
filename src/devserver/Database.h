#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class Transaction;

// One SQLite connection in WAL mode, shared by every listener thread. All use goes through a
// Transaction, which holds the connection's lock for its lifetime.
class Database {
 public:
  // Opens (or creates) the file and brings its tables up to date. The file and SQLite's side
  // files are made owner-only. Throws on failure.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

 private:
  friend class Transaction;

  void Execute(const char* sql);
  sqlite3_stmt* Prepared(std::string_view sql);
  void Migrate();

  sqlite3* connection = nullptr;
  std::mutex mutex;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
};

}  // namespace devserver
