#include <gtest/gtest.h>

#include <string>

#include "conversation/ChatHistoryManager.h"
#include "conversation/HomeFixture.h"
#include "platform/log/LogLevel.h"
#include "platform/rtc/Room.h"
#include "platform/rtc/SendJournal.h"
#include "platform/uitree/TextField.h"

namespace {

using app::ChatHistoryManager;
using platform::rtc::SendJournal;

class SendResultLog : public HomeFixture {
 protected:
  void Send(const std::string& text) {
    home->inputField->SetValue(text);
    home->OnClickSend();
  }
  // The number of log lines exactly this text at this level.
  size_t Lines(platform::LogLevel level, const std::string& text) {
    size_t n = 0;
    for (const auto& record : ui->Logs().Records()) {
      n += record.level == level && record.text == text ? 1 : 0;
    }
    return n;
  }
};

// A result of 0 is a message id like any other: the first message of a launch gets it (each
// fixture is a new launch, with its message ids from 0 again).
TEST_F(SendResultLog, ZeroAndAboveAreMessageIdsBelowZeroIsAnErrorCode) {
  OpenMain();
  // Joined, but the backend's answer that would send the chat mode first is held.
  HoldJoinedAnswer(true);
  ui->Tap("text_icon");
  ASSERT_TRUE(StepUntil([&] { return Count("/api/user/joined_room") == 1; }));
  ASSERT_NE(home->rtcRoom, nullptr);

  Send("第一句");
  Send("第二句");
  home->rtcRoom->Destroy();
  Send("第三句");

  const auto& journal = SendJournal::Entries();
  ASSERT_EQ(journal.size(), 3u);
  ASSERT_EQ(journal[0].result, 0);
  ASSERT_EQ(journal[1].result, 1);
  ASSERT_EQ(journal[2].result, platform::rtc::Room::kSendDestroyed);
  using platform::LogLevel;
  EXPECT_EQ(Lines(LogLevel::Info, "房间消息发送成功，消息ID: 0"), 1u);
  EXPECT_EQ(Lines(LogLevel::Info, "房间消息发送成功，消息ID: 1"), 1u);
  EXPECT_EQ(Lines(LogLevel::Error, "房间消息发送失败，错误码: " +
                                       std::to_string(platform::rtc::Room::kSendDestroyed)),
            1u);
  EXPECT_EQ(ui->Logs().Count("房间消息发送失败"), 1u);
  EXPECT_EQ(ChatHistoryManager::Instance().GetAllMessages().size(), 3u) << "every entry stays";
}

}  // namespace
