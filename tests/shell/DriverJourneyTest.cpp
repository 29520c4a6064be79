#include "DriverFixture.h"
#include "app/AppServices.h"
#include "app/CredentialStore.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

class DriverJourney : public DriverFixture {
 protected:
  // The start page's title animation takes 3 s; then the boot decision switches scenes behind
  // a 0.25 s fade.
  void PassTheStartPage() { Ok({{"cmd", "step"}, {"frames", 185}}); }

  void WaitForScene(const std::string& scene) {
    const Json answer = Send({{"cmd", "until"}, {"scene", scene}, {"timeout", 15}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump() << " while waiting for " << scene;
  }
};

TEST_F(DriverJourney, ANewUserSignsUpAReturningUserGoesStraightToMainAndSigningOutEndsAtLogin) {
  const std::string phone = "13812345678";
  Boot();
  PassTheStartPage();
  // The transition overlay is up: a finger lands on it, not on the page below.
  EXPECT_EQ(Ok({{"cmd", "scene"}})["transitioning"], true);
  EXPECT_NE(Refused({{"cmd", "tap"}, {"name", "vlnStartPageTitle"}}).find("blocked"),
            std::string::npos);
  EXPECT_NE(
      Refused({{"cmd", "key"}, {"name", "vlnStartPageTitle"}, {"key", "Return"}}).find("blocked"),
      std::string::npos);
  WaitForScene("Login");

  // Typing a phone number colours the login button; clearing it takes the colours away.
  Ok({{"cmd", "type"}, {"name", "vln-login__phone-inner"}, {"text", phone}});
  const Json button = Ok({{"cmd", "tree"}, {"name", "vlnLoginBtn"}})["tree"];
  EXPECT_EQ(button["style"], Json::parse(R"({"background-color": [0.98, 0.796, 0.522, 1],
                                             "color": [1, 1, 1, 1]})"));
  EXPECT_EQ(button["text"], "登录");
  Ok({{"cmd", "type"}, {"name", "vln-login__phone-inner"}, {"text", ""}});
  EXPECT_EQ(Ok({{"cmd", "tree"}, {"name", "vlnLoginBtn"}})["tree"]["style"], Json::object());

  Ok({{"cmd", "type"}, {"name", "vln-login__phone-inner"}, {"text", phone}});
  Ok({{"cmd", "tap"}, {"name", "vlnLoginCodeBtn"}});
  Ok({{"cmd", "until"}, {"toast", "验证码发送成功"}, {"timeout", 10}});
  const std::string code = runtime->LatestSmsCode(phone);
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(Ok({{"cmd", "toasts"}})["toasts"], Json::array({"验证码发送成功"}));
  // Counting down, the code button is disabled: a second tap does nothing.
  EXPECT_NE(Refused({{"cmd", "tap"}, {"name", "vlnLoginCodeBtn"}}).find("disabled"),
            std::string::npos);

  Ok({{"cmd", "type"}, {"name", "vln-login__code-inner"}, {"text", code}});
  Ok({{"cmd", "type"}, {"name", "vln-login__test-code-inner"}, {"text", "COMPANION1"}});
  EXPECT_EQ(Ok({{"cmd", "toggle"}, {"name", "privacyToggle"}, {"value", true}})["value"], true);
  Ok({{"cmd", "tap"}, {"name", "vlnLoginBtn"}});
  WaitForScene("Register");
  const Json signedIn = Ok({{"cmd", "prefs"}});
  EXPECT_GT(signedIn["user_id"].get<int>(), 0);
  EXPECT_EQ(signedIn["has_access_token"], true);
  const std::string token = app::AppServices::Current().Credentials().Token();
  ASSERT_FALSE(token.empty());

  Ok({{"cmd", "type"}, {"name", "registerInputFieldName"}, {"text", "小明"}});
  Ok({{"cmd", "type"}, {"name", "registerInputFieldAge"}, {"text", "25"}});
  Ok({{"cmd", "tap"}, {"name", "registerButton"}});
  WaitForScene("Main");
  // Everything the user and the log saw, read through the driver, holds no token.
  Ok({{"cmd", "tree"}});
  Ok({{"cmd", "logs"}});

  Boot();
  PassTheStartPage();
  WaitForScene("Main");
  Ok({{"cmd", "tap"}, {"name", "setting"}});
  WaitForScene("Setting");
  Ok({{"cmd", "tap"}, {"name", "exitLogin"}});
  Ok({{"cmd", "tap"}, {"text", "确认"}});
  WaitForScene("Login");
  const Json signedOut = Ok({{"cmd", "prefs"}});
  EXPECT_EQ(signedOut["user_id"], 0);
  EXPECT_EQ(signedOut["has_access_token"], false);

  Boot();
  PassTheStartPage();
  WaitForScene("Login");

  for (const std::string& line : written) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace shell::testing
