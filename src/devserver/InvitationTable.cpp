/*
 * Keeps invitation codes and the user each was spent on, through statements run in the caller's
 * transaction; none of the methods commits. The statements bind the code just as it is passed in
 * and none of them calls Normalized, so callers apply it before seeding or looking up.
 */
#include "devserver/InvitationTable.h"

#include "platform/text/UnicodeText.h"

namespace devserver {

std::string InvitationTable::Normalized(std::string_view code) {
  std::string text = platform::UnicodeText::Trim(code);
  // Only a to z change, whatever the locale: "ab1c" becomes "AB1C", and bytes of multi-byte UTF-8
  // characters stay as they are.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

void InvitationTable::Seed(Transaction& tx, const std::string& code) {
  tx.Prepare("INSERT OR IGNORE INTO invitation_codes (code) VALUES (?)").Bind(code).Run();
}

std::optional<InvitationTable::Row> InvitationTable::Find(Transaction& tx,
                                                          const std::string& code) {
  auto query = tx.Prepare("SELECT code, used_by FROM invitation_codes WHERE code = ?");
  query.Bind(code);
  if (!query.Step()) {
    return std::nullopt;
  }
  return Row{query.Text(0), query.OptionalInt(1)};
}

std::vector<InvitationTable::Row> InvitationTable::All(Transaction& tx) {
  auto query = tx.Prepare("SELECT code, used_by FROM invitation_codes ORDER BY code");
  std::vector<Row> rows;
  while (query.Step()) {
    rows.push_back(Row{query.Text(0), query.OptionalInt(1)});
  }
  return rows;
}

// Overwrites any earlier user and time, so check usedBy from Find in the same transaction first.
void InvitationTable::MarkUsed(Transaction& tx, const std::string& code, int64_t userId,
                               int64_t now) {
  tx.Prepare("UPDATE invitation_codes SET used_by = ?, used_at = ? WHERE code = ?")
      .Bind(userId, now, code)
      .Run();
}

}  // namespace devserver
