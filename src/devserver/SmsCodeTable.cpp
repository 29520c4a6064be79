/*
 * Stores the SMS codes sent to phone numbers, with their expiry, use and wrong tries. It only
 * records: Latest also returns codes that are used or expired, so the caller judges the row.
 */
#include "devserver/SmsCodeTable.h"

namespace devserver {

std::optional<SmsCodeTable::Row> SmsCodeTable::Latest(Transaction& tx,
                                                      const std::string& phoneNumber) {
  // Newest by id, so a newly inserted code hides the number's older ones from this lookup.
  auto query = tx.Prepare(
      "SELECT id, code, created_at, expires_at, used_at, wrong_tries FROM sms_codes "
      "WHERE phone_number = ? ORDER BY id DESC LIMIT 1");
  query.Bind(phoneNumber);
  if (!query.Step()) {
    return std::nullopt;
  }
  return Row{query.Int(0), query.Text(1),        query.Int(2),
             query.Int(3), query.OptionalInt(4), query.Int(5)};
}

void SmsCodeTable::Insert(Transaction& tx, const std::string& phoneNumber, const std::string& code,
                          int64_t now, int64_t expiresAt) {
  // used_at and wrong_tries are left to the table's defaults.
  tx.Prepare(
        "INSERT INTO sms_codes (phone_number, code, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .Bind(phoneNumber, code, now, expiresAt)
      .Run();
}

void SmsCodeTable::MarkUsed(Transaction& tx, int64_t id, int64_t now) {
  tx.Prepare("UPDATE sms_codes SET used_at = ? WHERE id = ?").Bind(now, id).Run();
}

void SmsCodeTable::CountWrongTry(Transaction& tx, int64_t id) {
  // Adds in SQL, so the count does not depend on a value read earlier.
  tx.Prepare("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 WHERE id = ?").Bind(id).Run();
}

}  // namespace devserver
