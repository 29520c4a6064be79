#include "devserver/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/storage/PrivateFile.h"

namespace devserver {

namespace {

// Each entry brings the schema from the version before it to its own; the file's user_version
// says how far it has come, so later tables are added as new entries.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone_number TEXT NOT NULL UNIQUE,
  nickname TEXT,
  age INTEGER NOT NULL DEFAULT 0,
  onboarding INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  last_login_at INTEGER
);
CREATE TABLE sms_codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone_number TEXT NOT NULL,
  code TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX sms_codes_by_phone ON sms_codes (phone_number, id);
CREATE TABLE invitation_codes (
  code TEXT PRIMARY KEY,
  used_by INTEGER REFERENCES users (id),
  used_at INTEGER
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users (id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users (id),
  message_content TEXT NOT NULL,
  is_user INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  avatar TEXT NOT NULL DEFAULT ''
);
CREATE INDEX messages_by_user ON messages (user_id, created_at, seq);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users (id),
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
    // Wrong codes typed against each sent code, so that guessing spends it.
    R"sql(
ALTER TABLE sms_codes ADD COLUMN wrong_tries INTEGER NOT NULL DEFAULT 0;
)sql",
    // The history is read in order of arrival.
    R"sql(
DROP INDEX messages_by_user;
CREATE INDEX messages_by_arrival ON messages (user_id, seq);
)sql",
};

}  // namespace

Database::Database(const std::filesystem::path& file) {
  // SQLite gives its journal, WAL and shared-memory files the main file's mode, so an owner-only
  // main file made before SQLite sees it covers them all. Side files left by an earlier run are
  // narrowed too, since SQLite reuses them as they are.
  // A link planted in the place of any of them is refused, not followed.
  const int fd = platform::PrivateFile::OpenDescriptor(file, O_RDWR);
  if (fd < 0) {
    throw std::runtime_error("cannot open database " + file.string() + ": " + std::strerror(errno));
  }
  ::close(fd);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::filesystem::path side = file.string() + suffix;
    if (platform::PrivateFile::IsLinked(side)) {
      throw std::runtime_error("cannot open database " + file.string() + ": " + side.string() +
                               " is a link");
    }
    platform::PrivateFile::Narrow(side);
  }
  const int result = sqlite3_open_v2(
      file.c_str(), &connection,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
      nullptr);
  if (result != SQLITE_OK) {
    std::string message = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    sqlite3_close(connection);
    connection = nullptr;
    throw std::runtime_error("cannot open database " + file.string() + ": " + message);
  }
  try {
    sqlite3_busy_timeout(connection, 5000);
    Execute("PRAGMA journal_mode = WAL");
    Execute("PRAGMA synchronous = NORMAL");
    Execute("PRAGMA foreign_keys = ON");
    Migrate();
  } catch (...) {
    sqlite3_close(connection);
    connection = nullptr;
    throw;
  }
}

Database::~Database() {
  for (auto& [sql, statement] : statements) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(connection);
}

void Database::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

sqlite3_stmt* Database::Prepared(std::string_view sql) {
  const std::string key(sql);
  if (auto found = statements.find(key); found != statements.end()) {
    return found->second;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(connection, key.c_str(), static_cast<int>(key.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(connection));
  }
  statements.emplace(key, statement);
  return statement;
}

void Database::Migrate() {
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &query, nullptr);
  int version = 0;
  if (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
    version = sqlite3_column_int(query, 0);
  }
  sqlite3_finalize(query);

  constexpr int latest = static_cast<int>(std::size(kMigrations));
  if (version > latest) {
    throw std::runtime_error("database was written by a newer server (schema " +
                             std::to_string(version) + ")");
  }
  for (int next = version; next < latest; ++next) {
    Execute("BEGIN IMMEDIATE");
    try {
      Execute(kMigrations[next]);
      Execute(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
      Execute("COMMIT");
    } catch (...) {
      sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

}  // namespace devserver
