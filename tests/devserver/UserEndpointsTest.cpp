/*
 * Checks that feedback is cleaned and stored, and that recent messages come back in the right
 * order, number and ownership. Feedback goes in over HTTP and is read back from the database file,
 * while messages are added directly on the server object and read back over HTTP. Bad input is
 * answered with status 200 and a failure in the body, so the tests look at both.
 */
#include <sqlite3.h>

#include "DevServerFixture.h"

namespace devserver::testing {
namespace {

class UserEndpointsTest : public DevServerFixture {
 protected:
  Answer History(const SignedIn& user, const std::string& query = "&limit=2000&direction=latest") {
    return Get("/api/user/recent_messages?uid=" + std::to_string(user.userId) + query, user.token);
  }
  // Keeps the order of the answer, so comparing the result with a list checks the sorting as well
  // as the contents.
  static std::vector<std::string> Contents(const Answer& answer) {
    std::vector<std::string> contents;
    for (const auto& message : answer.body.at("data").at("messages")) {
      contents.push_back(message.at("message_content"));
    }
    return contents;
  }
  // Reads the stored feedback straight from the database file.
  std::vector<std::string> StoredFeedback() {
    sqlite3* db = nullptr;
    EXPECT_EQ(
        sqlite3_open_v2((folder / "devserver.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT content FROM feedback ORDER BY id", -1, &query, nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(query) == SQLITE_ROW) {
      // The text belongs to the statement and is valid only until the next step or the finalize,
      // so it is copied into the vector at once.
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
  }
};

TEST_F(UserEndpointsTest, FeedbackIsStoredTrimmedAndRefusalsUseTheBodyCode) {
  const SignedIn user = SignIn("13800138000");
  const Answer accepted = Post("/api/user/feedback", {{"content", "  声音太小了\n"}}, user.token);
  EXPECT_EQ(accepted.status, 200);
  EXPECT_EQ(accepted.body.at("code"), 200);

  // The first body holds nothing but whitespace, including the wide space U+3000, so trimming has
  // to know more than the ASCII blanks. The others are a number, a missing field and a text of
  // 2001 characters.
  for (const nlohmann::json& body :
       {nlohmann::json{{"content", " \n\t\u3000"}}, nlohmann::json{{"content", 5}},
        nlohmann::json::object(), nlohmann::json{{"content", std::string(2001, 'x')}}}) {
    const Answer refused = Post("/api/user/feedback", body, user.token);
    EXPECT_EQ(refused.status, 200) << body.dump().substr(0, 40);
    EXPECT_NE(refused.body.at("code"), 200) << body.dump().substr(0, 40);
  }
  // A single row also proves that none of the refused bodies was stored.
  EXPECT_EQ(StoredFeedback(), std::vector<std::string>{"声音太小了"});
}

TEST_F(UserEndpointsTest, RecentMessagesComeNewestFirstByArrivalLimitedAndOnlyTheUsersOwn) {
  const SignedIn alice = SignIn("13800138000", "COMPANION1");
  const SignedIn bob = SignIn("13900139000", "COMPANION2");
  server->AddMessage(alice.userId, "first", true, 2000);
  // Stamped earlier than the one before it (an app's clock that ran ahead in an earlier run),
  // yet it arrived later.
  server->AddMessage(alice.userId, "second", false, 1000);
  server->AddMessage(bob.userId, "bob's", true, 1500);
  server->AddMessage(alice.userId, "third", true, 3000);
  // Shares its time with the message before it, so only arrival can order the two. Sorting by time
  // would also put "first" (2000) ahead of "second" (1000), against the expected list.
  server->AddMessage(alice.userId, "fourth", false, 3000);

  const Answer all = History(alice);
  ASSERT_EQ(all.status, 200);
  EXPECT_TRUE(all.body.at("success").get<bool>());
  EXPECT_EQ(Contents(all), (std::vector<std::string>{"fourth", "third", "second", "first"}));
  const auto& newest = all.body.at("data").at("messages").at(0);
  EXPECT_EQ(newest.at("user_id"), alice.userId);
  EXPECT_EQ(newest.at("isUser"), false);
  EXPECT_EQ(newest.at("created_at"), 3000);
  EXPECT_EQ(newest.at("id").get<std::string>().size(), 36u);
  EXPECT_TRUE(newest.at("avatar").is_string());

  // The limit keeps the newest messages, not the oldest: two of four leaves "fourth" and "third".
  EXPECT_EQ(Contents(History(alice, "&limit=2&direction=latest")),
            (std::vector<std::string>{"fourth", "third"}));
  EXPECT_EQ(Contents(History(alice, "")).size(), 4u) << "limit defaults when absent";
  for (const char* bad : {"&limit=0", "&limit=x", "&direction=oldest"}) {
    const Answer refused = History(alice, bad);
    EXPECT_EQ(refused.status, 200) << bad;
    EXPECT_FALSE(refused.body.at("success").get<bool>()) << bad;
  }
}

TEST_F(UserEndpointsTest, AddedMessagesTakeTheClockWhenNoTimeIsGiven) {
  const SignedIn user = SignIn("13800138000");
  const StoredMessage message = server->AddMessage(user.userId, "你好。", true);
  // The comparison can be exact because the fixture's clock does not move on between the call and
  // the check.
  EXPECT_EQ(message.createdAt, clock->NowMilliseconds());
  EXPECT_EQ(History(user).body.at("data").at("messages").at(0).at("created_at"), message.createdAt);
  // An id that no sign-in here produced makes the call throw, so a message cannot be added for an
  // unknown user unnoticed.
  EXPECT_THROW(server->AddMessage(user.userId + 100, "nobody", true), std::runtime_error);
}

}  // namespace
}  // namespace devserver::testing
