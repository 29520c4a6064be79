/*
 * Exercises the registration screen of a user who is signed in but has no profile yet. Name and
 * age are checked on the screen before anything is sent; a refusal leaves the old credentials and
 * the scene alone, while success replaces the credentials, fetches the profile and moves to the
 * main scene. The scripted default is a refusal, so tests about input stay on this screen.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/uitree/TextField.h"
#include "screens/ScreenFixture.h"

namespace {

constexpr const char* kRegister = "/api/auth/complete_register";
constexpr const char* kProfile = "/api/auth/user/profile_by_token";

class RegisterScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The token is marked old so that a test can tell it from the one registration returns.
    SignIn(7, "tok-old-7");
    scripted.Answer(kRegister, 200, R"({"success":false,"message":"稍后再试"})");
    Open("Register");
  }

  void Submit(const char* name, const char* age) {
    ui->Type("registerInputFieldName", name);
    ui->Type("registerInputFieldAge", age);
    ui->Tap("registerButton");
    Settle();
  }
};

}  // namespace

TEST_F(RegisterScreen, AgeMustReadAsAWholeNumberOfAtLeastOneAndTravelsAsTyped) {
  struct Case {
    const char* typed;
    const char* sent;  // nullptr: refused on the screen
  };
  const std::vector<Case> cases = {
      {"0", nullptr},      {"-5", nullptr},         {"25.5", nullptr},
      {"二十五", nullptr}, {"2147483648", nullptr}, {" 25 ", "25"},
      {"+30", "+30"},      {"030", "030"},          {"2147483647", "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("age '") + c.typed + "'");
    Open("Register");
    // The server's list grows over the rows, so each row measures its own increase.
    const size_t before = Sent(kRegister).size();
    Submit("小明", c.typed);
    const auto sent = Sent(kRegister);
    if (c.sent == nullptr) {
      EXPECT_EQ(sent.size(), before);
      EXPECT_EQ(Toasts(), std::vector<std::string>{"请输入合法的年龄"});
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      // The age travels as a string: outer spaces go, but the sign in +30 and the zero in 030
      // stay.
      EXPECT_EQ(sent.back()["age"], c.sent);
      EXPECT_EQ(sent.back()["nickname"], "小明");
      // No field asks for the phone number; this is the one SignIn put into the user data.
      EXPECT_EQ(sent.back()["phone_number"], "13800138000");
      EXPECT_EQ(sent.back()["access_token"], "tok-old-7");
    }
  }
}

TEST_F(RegisterScreen, BlankOrUntouchedFieldsAskForNameAndAge) {
  // Nothing has been typed, so both fields hold their hints, which must not pass for a name and an
  // age.
  ui->Tap("registerButton");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"请输入姓名和年龄"});
  Submit("   ", "25");
  // The scene is not reopened, so the first toast is still alive beside the second.
  EXPECT_EQ(Toasts().size(), 2u);
  EXPECT_EQ(Toasts().back(), "请输入姓名和年龄");
  EXPECT_TRUE(Sent(kRegister).empty());
  // The hints are the registration screen's own and log no focus changes.
  EXPECT_EQ(ui->Find<platform::TextField>("registerInputFieldName")->Value(), "请输入姓名");
  EXPECT_FALSE(ui->Logs().Contains("输入框获得焦点"));
}

TEST_F(RegisterScreen, RefusalIsShownAndKeepsTheUserHere) {
  Submit("小明", "25");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"注册失败: 稍后再试"});
  EXPECT_EQ(Credentials().Token(), "tok-old-7");
  EXPECT_FALSE(Transitioning());
  EXPECT_EQ(ActiveScene(), "Register");
}

TEST_F(RegisterScreen, SuccessKeepsTheNewCredentialsRefreshesTheProfileAndOpensMainOnce) {
  scripted.Answer(kRegister, 200, R"({"success":true,"user_id":8,"access_token":"tok-new-8"})");
  // The refreshed profile arrives only after the switch to the main screen has finished.
  scripted.On(kProfile, [](const httplib::Request&, httplib::Response& res) {
    // This is real time on the server's side, whereas the scene's fade runs on the frame loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.status = 200;
    res.set_content(R"({"success":true,"user_id":8,"nickname":"小明","age":25,"onboarding":1})",
                    "application/json");
  });

  ui->Type("registerInputFieldName", "小明");
  ui->Type("registerInputFieldAge", "25");
  ui->Tap("registerButton");

  // Settle would also wait for the delayed profile, so the test steps just to the toast and checks
  // that the credentials are already replaced.
  ASSERT_TRUE(StepUntil([&] { return Toasted("注册成功"); }));
  EXPECT_EQ(Credentials().UserId(), 8);
  EXPECT_EQ(Credentials().Token(), "tok-new-8");
  ASSERT_TRUE(StepUntil([&] { return manager->GetUserData()->nickname.has_value(); }));
  // Another second of frames gives a second switch to Main the time to show up in mainLoads.
  ui->StepSeconds(1);
  EXPECT_EQ(ActiveScene(), "Main");
  EXPECT_FALSE(Transitioning());
  EXPECT_EQ(mainLoads, 1);
  EXPECT_EQ(manager->GetUserData()->user_id, 8);
  const auto profile = scripted.Last();
  EXPECT_EQ(profile.path, std::string(kProfile) + "?user_id=8");
  // The profile is requested with the new token, so the credentials were replaced before that
  // request.
  EXPECT_EQ(profile.headers.find("Authorization")->second, "Bearer tok-new-8");
  EXPECT_FALSE(ui->Logs().Contains("tok-new-8"));
}
