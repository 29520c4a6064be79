/*
 * Tests the list of chat messages kept for a launch and the rewrite applied to it when a reply is
 * interrupted. The store tests go through the single ChatHistoryManager, with fresh services for
 * each test. The rewrite tests need no store: they turn short Entry rows into messages, apply the
 * rewrite and turn the outcome back into rows to compare. Ids are random, so rows leave them out
 * and the tests check them separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/TranscriptRewrite.h"
#include "net/ChatHistoryData.h"
#include "net/JsonRecord.h"

using app::ChatHistoryManager;
using app::ChatMessage;
using app::TranscriptRewrite;

namespace {

// The transcript is the launch's: each test stands on services of its own.
class Transcript : public ::testing::Test {
 protected:
  // Declared before store because members are built in order: Instance() is then called with these
  // services already in place.
  app::AppServices services;
  ChatHistoryManager& store = ChatHistoryManager::Instance();
};

// The parts of a message that a test can state in advance.
struct Entry {
  int64_t at;
  bool isUser;
  std::string content;
};

std::vector<ChatMessage> Messages(const std::vector<Entry>& entries) {
  std::vector<ChatMessage> messages;
  for (const Entry& e : entries) {
    messages.emplace_back(e.content, e.isUser, e.at);
  }
  return messages;
}

std::vector<Entry> Entries(const std::vector<ChatMessage>& messages) {
  std::vector<Entry> entries;
  for (const ChatMessage& m : messages) {
    // Absent text gets a visible marker, so it does not compare equal to empty text.
    entries.push_back({m.created_at, m.isUser, m.message_content.value_or("<null>")});
  }
  return entries;
}

// Lets EXPECT_EQ compare whole vectors of entries.
bool operator==(const Entry& a, const Entry& b) {
  return a.at == b.at && a.isUser == b.isUser && a.content == b.content;
}

// GoogleTest finds this by its name and argument type, and failures then show readable rows
// instead of raw bytes.
void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.at << ", " << (e.isUser ? "user" : "agent") << ", " << e.content << "}";
}

}  // namespace

TEST_F(Transcript, EntriesMadeOnTheDeviceGetDistinctRandomIdsAndNoAuthor) {
  // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8, 9,
  // a or b.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  // Same text, side and time twice: the entries are not merged, and nothing but the id tells them
  // apart.
  store.AddMessage("你好", true, 1766500000123);
  store.AddMessage("你好", true, 1766500000123);
  const auto& messages = store.GetAllMessages();
  ASSERT_EQ(messages.size(), 2u);
  for (const ChatMessage& m : messages) {
    ASSERT_TRUE(m.id);
    EXPECT_TRUE(std::regex_match(*m.id, form)) << *m.id;
    EXPECT_EQ(m.user_id, 0);
    EXPECT_FALSE(m.avatar);
    EXPECT_EQ(m.message_content, "你好");
    EXPECT_TRUE(m.isUser);
    EXPECT_EQ(m.created_at, 1766500000123);
  }
  EXPECT_NE(messages[0].id, messages[1].id);
}

TEST_F(Transcript, TheStoreIsOneAndKeepsItsOwnList) {
  EXPECT_EQ(&ChatHistoryManager::Instance(), &store);
  std::vector<ChatMessage> loaded =
      app::JsonRecord::Read<app::ChatHistoryData>(R"({"messages":[{"id":"b1","user_id":7,)"
                                                  R"("message_content":"旧的","isUser":false,)"
                                                  R"("created_at":100,"avatar":"a.png"}]})")
          .messages.value();
  store.SetMessages(loaded);
  // Emptying the caller's vector must not reach the store, which has to hold a copy.
  loaded.clear();
  ASSERT_EQ(store.GetAllMessages().size(), 1u);
  EXPECT_EQ(store.GetAllMessages()[0].id, "b1");
  EXPECT_EQ(store.GetAllMessages()[0].user_id, 7);

  store.AddMessage("新的", false, 200);
  store.GetAllMessages()[0].message_content = "改了";  // through the live list
  // Reads the field directly, to show that the edit made through GetAllMessages reached the stored
  // list.
  EXPECT_EQ(Entries(store.chatHistory.messages),
            (std::vector<Entry>{{100, false, "改了"}, {200, false, "新的"}}));

  // Source and destination are the same vector here, so a SetMessages that cleared its list before
  // copying would end up empty.
  store.SetMessages(store.GetAllMessages());  // its own list: nothing lost
  EXPECT_EQ(store.GetAllMessages().size(), 2u);
  store.ClearHistory();
  EXPECT_TRUE(store.GetAllMessages().empty());
}

TEST(TranscriptRewriteTest, KeepsUpToTheInterruptedReplyAndEveryUserEntry) {
  struct Case {
    const char* why;
    std::vector<Entry> before;
    int64_t timestamp;
    std::vector<Entry> live;  // the given list afterwards
    std::optional<std::vector<Entry>> result;
  };
  // In every row with a result, an entry is kept if it is the user's or its time is at most the
  // timestamp; its position does not matter. In the out-of-order row the agent's 300 goes although
  // it stands first, and its 100 stays although it stands last. The new text goes to the first
  // entry with exactly that time, and without one there is no result.
  const Case cases[] = {
      {"later agent replies are dropped, later user entries stay",
       {{100, true, "u1"}, {200, false, "a1"}, {300, false, "a2"}, {350, true, "u2"}},
       200,
       {{100, true, "u1"}, {200, false, "新"}, {300, false, "a2"}, {350, true, "u2"}},
       std::vector<Entry>{{100, true, "u1"}, {200, false, "新"}, {350, true, "u2"}}},
      {"two entries at that time: the older is rewritten, both are kept",
       {{100, true, "u1"}, {200, false, "a1"}, {200, false, "a2"}, {300, false, "a3"}},
       200,
       {{100, true, "u1"}, {200, false, "新"}, {200, false, "a2"}, {300, false, "a3"}},
       std::vector<Entry>{{100, true, "u1"}, {200, false, "新"}, {200, false, "a2"}}},
      {"out of order: a later position with an earlier time stays",
       {{300, false, "a1"}, {200, false, "a2"}, {100, false, "a3"}},
       200,
       {{300, false, "a1"}, {200, false, "新"}, {100, false, "a3"}},
       std::vector<Entry>{{200, false, "新"}, {100, false, "a3"}}},
      {"no entry at that time: nothing changes",
       {{100, true, "u1"}, {300, false, "a1"}},
       200,
       {{100, true, "u1"}, {300, false, "a1"}},
       std::nullopt},
      {"an empty transcript", {}, 200, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<ChatMessage> transcript = Messages(c.before);
    // Apply edits the list it is given, so the ids to compare with are copied beforehand.
    const std::vector<ChatMessage> original = transcript;
    const auto result = TranscriptRewrite::Apply(transcript, c.timestamp, "新");
    EXPECT_EQ(Entries(transcript), c.live) << c.why;
    // Fatal, since *c.result below may be read only when both sides have a value.
    ASSERT_EQ(result.has_value(), c.result.has_value()) << c.why;
    if (result) {
      EXPECT_EQ(Entries(*result), *c.result) << c.why;
      for (const ChatMessage& kept : *result) {
        EXPECT_NE(kept.id, std::nullopt) << c.why;  // entries keep their identity
      }
    }
    // The live list keeps its length and order, so ids can be compared by position; the rewritten
    // entry keeps its id too.
    for (size_t i = 0; i < transcript.size(); ++i) {
      EXPECT_EQ(transcript[i].id, original[i].id) << c.why;
    }
  }
}
