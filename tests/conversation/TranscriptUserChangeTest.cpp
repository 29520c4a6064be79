#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneTransitionManager.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/HomeFixture.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextElement.h"

namespace {

using Json = nlohmann::json;
using app::ChatHistoryManager;

// One user's transcript never reaches the next one on the phone, however the first one's session
// ended.
class TranscriptUserChange : public HomeFixture {
 protected:
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& child : home->chatScrollView->Children()) {
      texts.push_back(child->AsTextElement()->Text());
    }
    return texts;
  }
  static std::vector<std::string> Kept() {
    std::vector<std::string> texts;
    for (const auto& entry : ChatHistoryManager::Instance().GetAllMessages()) {
      texts.push_back(entry.message_content.value_or(""));
    }
    return texts;
  }
  std::string ActiveScene() { return ui->Loop().Scenes().ActiveScene().Name(); }
  bool SettledIn(const std::string& scene) {
    return StepUntil([&] {
      auto* fade = app::SceneTransitionManager::_instance;
      return ActiveScene() == scene && (fade == nullptr || !fade->isTransitioning);
    });
  }
};

TEST_F(TranscriptUserChange, TheNextUserSeesNoneOfTheLastOnesEntriesAfterAnUnauthorizedAnswer) {
  // A's history: an agent reply at 200 that a later interruption update could name.
  backend.Answer("/api/user/recent_messages", 200,
                 Json{{"success", true},
                      {"data",
                       {{"messages",
                         {{{"id", "a2"},
                           {"user_id", 7},
                           {"message_content", "甲的回答"},
                           {"isUser", false},
                           {"created_at", 200}},
                          {{"id", "a1"},
                           {"user_id", 7},
                           {"message_content", "甲的问题"},
                           {"isUser", true},
                           {"created_at", 100}}}}}}}
                     .dump());
  OpenMain();
  StartText();
  ASSERT_TRUE(StepUntil([&] { return Kept().size() == 2; }));
  ASSERT_EQ(Shown(), (std::vector<std::string>{"甲的问题", "甲的回答"}));

  // A's token is refused: the app goes to Login without a sign-out, and the transcript goes at
  // once. A's screen lives on while it fades out: what its agent still says there is A's too.
  backend.Answer("/api/auth/user/profile_by_token", 401, R"({"message":"expired"})");
  manager->RefreshUserInfo(kUserId, kAccessToken);
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("未授权，可能需要重新登录"); }));
  EXPECT_EQ(Kept(), std::vector<std::string>{});
  ASSERT_EQ(ActiveScene(), "Main");
  home->HandleAgentReply(
      "room-7", "bot",
      R"({"msg_type":"subv","data":[{"text":"甲的迟到回答","userId":"bot","timestamp":300}]})");
  ASSERT_TRUE(SettledIn("Login"));

  // B signs in; B's history cannot be loaded.
  backend.Answer("/api/auth/user/profile_by_token", 200,
                 R"({"success":true,"user_id":8,"nickname":"小红","age":30,"onboarding":1})");
  backend.Answer("/api/user/recent_messages", 500, R"({"message":"down"})");
  GrantRoom("room-8", "8");
  manager->GetUserInfo(8, "access-token-8b");
  ASSERT_TRUE(SettledIn("Main"));
  home = ui->Loop().Scenes().FindComponent<app::Home>();
  ASSERT_NE(home, nullptr);
  StartText();
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("服务器内部错误"); }));
  Settle();

  for (const int at : {200, 300}) {
    home->HandleAgentReply(
        "room-8", "bot",
        R"({"msg_type":"text_update","content":"改过","timestamp":)" + std::to_string(at) + "}");
    EXPECT_TRUE(ui->Logs().Contains("未找到时间戳为 " + std::to_string(at) + " 的消息"));
  }
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(Kept(), std::vector<std::string>{});
}

}  // namespace
