/*
 * Exercises the feedback screen for a signed-in user against scripted replies. Submit types a
 * text, taps the button and waits for the reply, after which the tests look at the request sent,
 * the toasts, the log and what is left in the field. Blank input, acceptance, a refusal inside a
 * successful reply and a failed request each leave a different trace.
 */
#include <string>
#include <vector>

#include "platform/uitree/TextField.h"
#include "screens/ScreenFixture.h"

namespace {

constexpr const char* kFeedback = "/api/user/feedback";
constexpr const char* kHint = "描述一下您遇到的问题或者建议";

class FeedbackScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    SignIn(7, "tok-7");
    scripted.Answer(kFeedback, 200, R"({"code":200,"message":"ok"})");
    Open("Feedback");
    field = ui->Find<platform::TextField>("feedbackInputField");
  }

  void Submit(const char* text) {
    // A null text leaves the field untouched, so it still holds the hint.
    if (text != nullptr) {
      ui->Type("feedbackInputField", text);
    }
    ui->Tap("submitButton");
    Settle();
  }

  platform::TextField* field = nullptr;
};

}  // namespace

TEST_F(FeedbackScreen, BlankTextOrTheUntouchedHintSendsNothing) {
  EXPECT_TRUE(field->Multiline());
  for (const char* text : {static_cast<const char*>(nullptr), "   ", "\n \n\t"}) {
    SCOPED_TRACE(text ? "blank" : "untouched");
    Open("Feedback");
    // Opening the scene again builds a new field, so the pointer from SetUp must be replaced.
    field = ui->Find<platform::TextField>("feedbackInputField");
    Submit(text);
    EXPECT_EQ(field->Value(), kHint);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"请输入有效的意见反馈"});
  }
  // Toasts start afresh with each opened scene, while the log keeps one entry for each of the
  // three passes.
  EXPECT_EQ(ui->Logs().Count("请输入有效的意见反馈"), 3u);
  EXPECT_TRUE(Sent(kFeedback).empty());
}

TEST_F(FeedbackScreen, AcceptedFeedbackIsSentTrimmedAndClearsTheField) {
  Submit("  聊天时偶尔卡顿\n");
  const auto sent = Sent(kFeedback);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (nlohmann::json{{"content", "聊天时偶尔卡顿"}}));
  EXPECT_EQ(scripted.Last().headers.find("Authorization")->second, "Bearer tok-7");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"反馈成功"});
  EXPECT_TRUE(ui->Logs().Contains("提交意见反馈: 聊天时偶尔卡顿"));
  EXPECT_EQ(field->Value(), "");
}

TEST_F(FeedbackScreen, ACodeOtherThan200InASuccessfulReplyFailsAndStillClearsTheField) {
  // The HTTP status is 200, so the refusal shows only in the body's code.
  scripted.Answer(kFeedback, 200, R"({"code":500,"message":"db down"})");
  Submit("很好用");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"反馈失败"});
  EXPECT_EQ(field->Value(), "");
}

TEST_F(FeedbackScreen, AFailedRequestKeepsTheText) {
  scripted.Answer(kFeedback, 500, R"({"message":"boom"})");
  Submit("很好用");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"出了一些问题！"});
  // Unlike a refusal in the body, an HTTP 500 leaves the text in place to be sent again.
  EXPECT_EQ(field->Value(), "很好用");
  EXPECT_FALSE(ui->Logs().Contains("提交意见反馈: "));
}
