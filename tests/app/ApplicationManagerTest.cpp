/*
 * Drives the app's start and its session handling against scripted server answers. The boot table
 * saves credentials, starts the manager and checks which scene it settles on, what was requested
 * and what was logged. The single tests cover an incomplete profile, a refused token, sign-out, a
 * relaunch and the display's sleep setting. Tests that relaunch flush the credentials first, so
 * that the next launch reads finished writes.
 */
#include "app/SessionFixture.h"

using namespace app;

namespace {

// One row of the boot table: the saved credentials, the server's answer to them and the scene that
// must follow.
struct BootCase {
  const char* name;
  int userId;
  const char* token;
  int status;        // 0: no request expected
  const char* body;  // the profile answer
  const char* scene;
};

class BootDecision : public SessionFixture, public ::testing::WithParamInterface<BootCase> {};

}  // namespace

TEST_P(BootDecision, RoutesFromThePersistedCredentialsToTheRightScene) {
  const BootCase c = GetParam();
  server.Answer("/api/auth/user/profile_by_token", c.status, c.body);
  // Either half is enough to save, so the NoUser and NoToken rows start from an incomplete pair
  // instead of an empty store.
  if (c.userId != 0 || *c.token != '\0') {
    Credentials().SetUserId(c.userId);
    Credentials().SetToken(c.token);
    Credentials().Save();
  }
  ApplicationManager& manager = StartManager();
  manager.OnStartAppAnimationComplete();
  EXPECT_EQ(SettledScene(), c.scene);
  if (c.status == 0) {
    EXPECT_EQ(server.Count(), 0u);
  } else {
    ASSERT_EQ(server.Count(), 1u);
    const auto seen = server.Last();
    // The id travels in the query and the token in the Authorization header.
    EXPECT_EQ(seen.path, "/api/auth/user/profile_by_token?user_id=" + std::to_string(c.userId));
    EXPECT_EQ(seen.headers.find("Authorization")->second, std::string("Bearer ") + c.token);
  }
  EXPECT_TRUE(capture->Contains("加载用户信息 UID:" + std::to_string(c.userId)));
  // The NoToken row is exempt because an empty string is part of any text.
  EXPECT_FALSE(c.token[0] != '\0' && capture->Contains(c.token)) << "token in the log";
}

// A 200 answer with success false leads to Login just as a 502 does, while a successful one
// without a nickname leads to Register.
INSTANTIATE_TEST_SUITE_P(
    AllSixRows, BootDecision,
    ::testing::Values(
        BootCase{"NoUser", 0, "tok-123", 0, "", "Login"},
        BootCase{"NoToken", 7, "", 0, "", "Login"},
        BootCase{"Refused", 7, "tok-123", 200, R"({"success":false,"message":"no such user"})",
                 "Login"},
        BootCase{"Failed", 7, "tok-123", 502, "bad gateway", "Login"},
        BootCase{"Incomplete", 7, "tok-123", 200,
                 R"({"success":true,"user_id":7,"phone_number":"13800138000","age":25})",
                 "Register"},
        BootCase{"Complete", 7, "tok-123", 200,
                 R"({"success":true,"user_id":7,"nickname":"小明","age":25,"onboarding":1})",
                 "Main"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionFixture, NicknameWithAgeZeroRoutesToRegister) {
  server.Answer("/api/auth/user/profile_by_token", 200,
                R"({"success":true,"user_id":7,"nickname":"小明","age":0})");
  ApplicationManager& manager = StartManager();
  // Called directly with an id and a token, so no credentials need to be saved first.
  manager.GetUserInfo(7, "tok");
  EXPECT_EQ(SettledScene(), "Register");
  ASSERT_TRUE(manager.GetUserData().has_value());
  // The answer carries no token, so this one must come from the GetUserInfo argument.
  EXPECT_EQ(manager.GetUserData()->access_token, "tok");
  EXPECT_TRUE(manager.GetUserData()->is_onboarding());
  EXPECT_TRUE(capture->Contains("用户信息: True"));
}

TEST_F(SessionFixture, UnauthorizedBootFetchMakesExactlyOneTransitionToLogin) {
  server.Answer("/api/auth/user/profile_by_token", 401, R"({"message":"expired"})");
  Credentials().SetUserId(7);
  Credentials().SetToken("old-token");
  Credentials().Save();
  StartManager().OnStartAppAnimationComplete();
  int loads = 0;
  std::string last;
  // The loop below runs just while a transition is under way, so the test first steps until one
  // has begun.
  ASSERT_TRUE(StepUntil([&] { return Transitioning(); }));
  while (Transitioning()) {
    // Taken before the step, so a scene change is counted in the very step that makes it.
    const std::string before = ActiveScene();
    Step();
    if (ActiveScene() != before) {
      ++loads;
      last = ActiveScene();
    }
  }
  // Gives a late second transition time to show; loads is no longer counted here, but the
  // ActiveScene check below would notice another scene.
  Step(120);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(last, "Login");
  EXPECT_EQ(ActiveScene(), "Login");
  // A failure keeps the keys: the next launch tries again.
  EXPECT_EQ(Credentials().UserId(), 7);
}

TEST_F(SessionFixture, SignOutForgetsTheKeysAndTheBearerHeaderAcrossARestart) {
  ApplicationManager& manager = StartManager();
  manager.saveUserInfo(42, "secret-token");
  // Lets the network layer pick up the saved token, so that the missing header below is the work
  // of deleteUserInfo.
  NetworkManager::Instance().CheckAndSetCachedToken();
  manager.deleteUserInfo();
  bool hasAuthorization = false;
  for (const auto& [key, value] : NetworkManager::Instance().DefaultHeaders()) {
    hasAuthorization = hasAuthorization || key == "Authorization";
  }
  EXPECT_FALSE(hasAuthorization);
  // The removal has to be written out before the relaunch reads the store.
  Credentials().Flush();

  Relaunch();  // a new launch
  EXPECT_EQ(Credentials().UserId(), 0);
  EXPECT_EQ(Credentials().Token(), "");
}

TEST_F(SessionFixture, CredentialsSurviveARestart) {
  StartManager().saveUserInfo(42, "secret-token");
  Credentials().Flush();
  Relaunch();
  // Credentials() is called again because the relaunch brings a new store; a reference from before
  // would be stale.
  EXPECT_EQ(Credentials().UserId(), 42);
  EXPECT_EQ(Credentials().Token(), "secret-token");
  EXPECT_FALSE(services->Preferences().HasKey("access_token"))
      << "the token is not kept in the clear next to the preferences";
}

TEST_F(SessionFixture, DisplaySleepFollowsTheVoiceSessionAndReturnsToTheSystemAtExit) {
  ApplicationManager& manager = StartManager();
  // The display belongs to the services, not to the scene, so it can still be asked after the
  // scene objects are destroyed.
  auto& display = services->Os().Display();
  manager.DisableScreenTimeout();
  EXPECT_EQ(display.GetSleepTimeout(), platform::SleepTimeout::Never);
  manager.EnableScreenTimeout();
  EXPECT_EQ(display.GetSleepTimeout(), platform::SleepTimeout::SystemSetting);
  // Switched back to Never so that the check after the exit cannot pass on the value left by
  // EnableScreenTimeout.
  manager.DisableScreenTimeout();
  loop->Scenes().DestroyAll();  // the app's exit
  EXPECT_EQ(display.GetSleepTimeout(), platform::SleepTimeout::SystemSetting);
}
