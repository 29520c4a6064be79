#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/Clock.h"

namespace devserver {

struct DevServerOptions {
  // The SQLite file; created with its tables when missing.
  std::filesystem::path databasePath;
  // Seeded into the database at start; codes already there keep their used state.
  std::vector<std::string> invitationCodes = DefaultInvitationCodes();
  std::chrono::milliseconds codeLifetime = std::chrono::minutes(5);
  // At most one code per phone number within this interval.
  std::chrono::milliseconds codeInterval = std::chrono::seconds(60);
  // After this many wrong codes a sent code is spent: the next try, right or wrong, is refused.
  int codeTries = 5;
  std::chrono::milliseconds tokenLifetime = std::chrono::hours(24 * 30);
  // Null means the system clock.
  std::shared_ptr<const Clock> clock;
  // Stands in for sending the SMS. Called on a listener thread after the code is stored, besides
  // the log line "SMS code for <phone>: <code>".
  std::function<void(const std::string& phoneNumber, const std::string& code)> onSmsCode;

  static std::vector<std::string> DefaultInvitationCodes();
};

}  // namespace devserver
