/*
 * Declares access to the stored users, by id or by phone number. The methods are static and keep
 * no state: each works inside the Transaction it is given and takes the current time from its
 * caller.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devserver/Transaction.h"

namespace devserver {

class UserTable {
 public:
  struct Row {
    int64_t id = 0;
    std::string phoneNumber;
    std::optional<std::string> nickname;  // absent until the profile is completed
    int64_t age = 0;
    // Set to 1 by CompleteOnboarding.
    int64_t onboarding = 0;
    int64_t status = 0;
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    // Insert does not write it; RecordLogin does.
    std::optional<int64_t> lastLoginAt;
  };

  static std::optional<Row> FindById(Transaction& tx, int64_t id);
  static std::optional<Row> FindByPhone(Transaction& tx, const std::string& phoneNumber);
  // Returns the new user's id.
  static int64_t Insert(Transaction& tx, const std::string& phoneNumber, int64_t now);
  static void SetProfile(Transaction& tx, int64_t id, const std::string& nickname, int64_t age,
                         int64_t now);
  static void RecordLogin(Transaction& tx, int64_t id, int64_t now);
  static void CompleteOnboarding(Transaction& tx, int64_t id, int64_t now);
};

}  // namespace devserver
