/*
 * Sends the home screen subtitles with different userId strings and checks that both the chat
 * bubble and the history entry are attributed to the right side.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversation/ChatHistoryManager.h"
#include "conversation/HomeFixture.h"
#include "platform/uitree/ScrollView.h"

namespace {

using app::ChatHistoryManager;

using SubtitleSpeaker = HomeFixture;

// The signed-in user is 7: a subtitle is the user's own only for exactly "7".
TEST_F(SubtitleSpeaker, IsTheUserOnlyForTheWholeIdInDecimal) {
  OpenMain();
  struct Case {
    const char* userId;
    bool self;
  };
  const Case cases[] = {
      {"7", true}, {"70", false}, {"17", false}, {"07", false}, {"7 ", false}, {"", false},
  };
  // The cases get times 101 to 106, so matching created_at below proves that the last history
  // entry came from this case and not an earlier one.
  int64_t at = 100;
  for (const Case& c : cases) {
    home->HandleAgentReply(
        "room-7", "bot",
        nlohmann::json{{"msg_type", "subv"},
                       {"data", {{{"text", "话"}, {"userId", c.userId}, {"timestamp", ++at}}}}}
            .dump());
    // Fatal, because back() on an empty list is undefined.
    ASSERT_GT(home->chatScrollView->ChildCount(), 0u) << c.userId;
    const auto& bubble = home->chatScrollView->Children().back();
    EXPECT_EQ(bubble->HasClass("chat_self"), c.self) << '"' << c.userId << '"';
    const auto& entry = ChatHistoryManager::Instance().GetAllMessages().back();
    EXPECT_EQ(entry.created_at, at) << c.userId;
    EXPECT_EQ(entry.isUser, c.self) << '"' << c.userId << '"';
  }
}

}  // namespace
