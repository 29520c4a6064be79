/*
 * Walks one new user from login through registration and the settings page to sign-out, against a
 * DevServer running in the test process instead of scripted answers. The server hands each SMS
 * code to the fixture through a callback, and the test types that code into the login form. Both
 * access tokens are kept along the way so that the log can be searched for them at the end.
 */
#include <mutex>
#include <string>

#include "devserver/DevServer.h"
#include "screens/Login.h"
#include "screens/ScreenFixture.h"

namespace {

// The account screens against the local backend, as a new user walks through them.
class AccountFlow : public ScreenFixture {
 protected:
  void SetUp() override {
    // Has to run first: it creates dataDir, where the backend's database goes.
    ScreenFixture::SetUp();
    devserver::DevServerOptions options;
    options.databasePath = dataDir / "backend.sqlite3";
    // The callback and SmsCode() share smsCode under codeMutex, as the server may call from
    // another thread.
    options.onSmsCode = [this](const std::string&, const std::string& code) {
      std::lock_guard lock(codeMutex);
      smsCode = code;
    };
    backend = std::make_unique<devserver::DevServer>(options);
    ASSERT_TRUE(backend->Start(0));
    // Port 0 lets the system pick a free port, so the address is known only after Start.
    UseBackend("http://127.0.0.1:" + std::to_string(backend->Port()));
  }
  void TearDown() override {
    // The app goes before the backend, which therefore outlives any request still under way.
    ScreenFixture::TearDown();
    backend.reset();
  }

  std::string SmsCode() {
    std::lock_guard lock(codeMutex);
    return smsCode;
  }

  std::unique_ptr<devserver::DevServer> backend;
  std::mutex codeMutex;
  std::string smsCode;
};

}  // namespace

TEST_F(AccountFlow, ANewUserSignsInCompletesTheProfileAndSignsOutWithoutTheTokenEverLogged) {
  Open("Login");
  ui->Type("vln-login__phone-inner", "13912345678");
  ui->Tap("vlnLoginCodeBtn");
  ASSERT_TRUE(StepUntil([&] { return Toasted("验证码发送成功"); }));
  EXPECT_TRUE(ui->Loop().Scenes().FindComponent<app::Login>()->need_invitation);

  ui->Type("vln-login__code-inner", SmsCode());
  ui->Tap("privacyToggle");
  ui->Tap("vlnLoginBtn");
  EXPECT_TRUE(Toasted("新用户注册需要输入内测码"));
  ui->Type("vln-login__test-code-inner", "COMPANION1");
  ui->Tap("vlnLoginBtn");
  EXPECT_EQ(SettledScene(), "Register");
  // Read now, because registration may replace the stored token.
  const std::string loginToken = Credentials().Token();
  EXPECT_FALSE(loginToken.empty());

  ui->Type("registerInputFieldName", "小明");
  ui->Type("registerInputFieldAge", "25");
  ui->Tap("registerButton");
  EXPECT_EQ(SettledScene(), "Main");
  const std::string registeredToken = Credentials().Token();
  // The main scene can be up before the profile has been answered.
  Settle();
  EXPECT_EQ(manager->GetUserData()->nickname, "小明");
  EXPECT_EQ(manager->GetUserData()->age, 25);

  ui->Tap("setting");
  EXPECT_EQ(SettledScene(), "Setting");
  ui->Tap("exitLogin");
  TapText("确认");
  EXPECT_EQ(SettledScene(), "Login");
  EXPECT_EQ(Credentials().UserId(), 0);

  for (const auto& record : ui->Logs().Records()) {
    EXPECT_EQ(record.text.find(loginToken), std::string::npos) << record.text;
    EXPECT_EQ(record.text.find(registeredToken), std::string::npos) << record.text;
  }
}
