/*
 * Writes chat messages and reads back a user's latest ones, mapping StoredMessage to columns by
 * position in both directions.
 */
#include "devserver/MessageTable.h"

namespace devserver {

// The seq column that Recent sorts by is not bound here; the table supplies it.
void MessageTable::Insert(Transaction& tx, const StoredMessage& message) {
  tx.Prepare(
        "INSERT INTO messages (id, user_id, message_content, is_user, created_at, avatar) "
        "VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(message.id, message.userId, message.messageContent, message.isUser, message.createdAt,
            message.avatar)
      .Run();
}

std::vector<StoredMessage> MessageTable::Recent(Transaction& tx, int64_t userId, int64_t limit) {
  auto query = tx.Prepare(
      "SELECT id, user_id, message_content, is_user, created_at, avatar FROM messages "
      "WHERE user_id = ? ORDER BY seq DESC LIMIT ?");
  query.Bind(userId, limit);
  std::vector<StoredMessage> messages;
  while (query.Step()) {
    // The indexes follow the SELECT list, so change both together. is_user is read as an integer,
    // nonzero meaning true.
    messages.push_back(StoredMessage{query.Text(0), query.Int(1), query.Text(2), query.Int(3) != 0,
                                     query.Int(4), query.Text(5)});
  }
  return messages;
}

}  // namespace devserver
