/*
 * Taps through the setting screen as signed-in user 7 and checks what is left of the sign-in
 * afterwards: the stored credentials, the Authorization header and the scene shown. Sign-out goes
 * through a confirmation dialog, so those tests note the dialog root's child count before the
 * first tap, and OpenDialogs counts what was added since. SetUp signs in before it opens the
 * screen.
 */
#include <string>
#include <vector>

#include "platform/os/AppVersion.h"
#include "screens/ScreenFixture.h"
#include "ui/DialogManager.h"

namespace {

constexpr const char* kProfile = "/api/auth/user/profile_by_token";

class SettingScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    SignIn(7, "tok-7");
    app::NetworkManager::Instance().SetAuthToken("tok-7");
    Open("Setting");
  }

  bool HasAuthorization() {
    for (const auto& [key, value] : app::NetworkManager::Instance().DefaultHeaders()) {
      if (key == "Authorization") {
        return true;
      }
    }
    return false;
  }
  size_t OpenDialogs() {
    auto* dialogs = app::DialogManager::Instance;
    // Without a manager or a root the count is 0. baseChildren must be taken while no dialog is
    // open; the subtraction is unsigned and would wrap if the children fell below it.
    return dialogs && dialogs->Root() ? dialogs->Root()->ChildCount() - baseChildren : 0;
  }

  size_t baseChildren = 0;
};

}  // namespace

TEST_F(SettingScreen, ShowsTheBuildsVersion) {
  EXPECT_EQ(ui->Text("version"), platform::AppVersion::Version());
  EXPECT_FALSE(platform::AppVersion::Version().empty());
}

TEST_F(SettingScreen, ConfirmedSignOutForgetsTheCredentialsAndARestartOpensLogin) {
  baseChildren = app::DialogManager::Instance->Root()->ChildCount();
  ui->Tap("exitLogin");
  EXPECT_TRUE(ui->Logs().Contains("退出登录"));
  ASSERT_EQ(OpenDialogs(), 1u);

  TapText("确认");

  EXPECT_EQ(Credentials().UserId(), 0);
  EXPECT_EQ(Credentials().Token(), "");
  EXPECT_FALSE(HasAuthorization());
  EXPECT_EQ(SettledScene(), "Login");

  // A second start on the cleared credentials must go to Login by itself, without asking the
  // backend for a profile.
  Launch();
  manager->OnStartAppAnimationComplete();
  EXPECT_EQ(SettledScene(), "Login");
  EXPECT_TRUE(ui->Logs().Contains("未找到用户信息 启动登录页面"));
  EXPECT_TRUE(Sent(kProfile).empty());
}

TEST_F(SettingScreen, CancelOrATapOnTheDimmedAreaKeepsTheUserSignedIn) {
  baseChildren = app::DialogManager::Instance->Root()->ChildCount();
  for (const bool onOverlay : {false, true}) {
    SCOPED_TRACE(onOverlay ? "dimmed area" : "cancel");
    ui->Tap("exitLogin");
    ASSERT_EQ(OpenDialogs(), 1u);
    if (onOverlay) {
      platform::Element& root = *app::DialogManager::Instance->Root();
      // The newest dialog is the root's last child; tapping that element itself, not a button in
      // it, hits the dimmed area.
      EXPECT_EQ(platform::UiInput::Tap(*root.ChildAt(root.ChildCount() - 1)),
                platform::UiActionResult::Done);
    } else {
      TapText("取消");
    }
    EXPECT_EQ(OpenDialogs(), 0u);
    // A sign-out begun by mistake would need frames to show, so a second passes before the checks.
    ui->StepSeconds(1);
    EXPECT_FALSE(Transitioning());
    EXPECT_EQ(ActiveScene(), "Setting");
    EXPECT_EQ(Credentials().UserId(), 7);
    EXPECT_EQ(Credentials().Token(), "tok-7");
    EXPECT_TRUE(HasAuthorization());
  }
}

TEST_F(SettingScreen, BackAndFeedbackLeadToTheirScenes) {
  ui->Tap("feedback");
  EXPECT_EQ(SettledScene(), "Feedback");
  ui->Tap("backIcon");
  EXPECT_EQ(SettledScene(), "Setting");
  ui->Tap("backIcon");
  EXPECT_TRUE(ui->Logs().Contains("返回主页面"));
  EXPECT_EQ(SettledScene(), "Main");
}
