/*
 * Adds a feedback row inside the caller's transaction; foreign keys are enforced, so the user must
 * exist.
 */
#include "devserver/FeedbackTable.h"

namespace devserver {

void FeedbackTable::Insert(Transaction& tx, int64_t userId, const std::string& content,
                           int64_t now) {
  tx.Prepare("INSERT INTO feedback (user_id, content, created_at) VALUES (?, ?, ?)")
      .Bind(userId, content, now)
      .Run();
}

}  // namespace devserver
