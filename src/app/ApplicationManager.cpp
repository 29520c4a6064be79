/*
 * Routes the app between scenes according to who is signed in, and keeps the user record and the
 * stored credentials that decide it. When the start animation ends, a stored id and token lead to
 * a profile fetch, whose answer fills the record and picks Main or Register; a missing pair or a
 * failed fetch leads to Login. The HTTP layer calls back into this object through hooks set in
 * Awake, so they must be cleared before it goes. Scene changes all pass through SwitchScene.
 */
#include "app/ApplicationManager.h"

#include "app/AppServices.h"
#include "app/CredentialStore.h"
#include "app/SceneTransitionManager.h"
#include "app/SessionEvents.h"
#include "net/NetworkManager.h"
#include "net/UserInfoResponse.h"
#include "platform/engine/Attempt.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "ui/ToastUIToolkit.h"

namespace app {

using platform::Log;

ApplicationManager* ApplicationManager::Instance = nullptr;

namespace {

CredentialStore& Credentials() {
  // Looked up on each call, because AppServices::Reset replaces the store and a kept reference
  // would dangle.
  return AppServices::Current().Credentials();
}

void SetSleepTimeout(platform::SleepTimeout timeout) {
  AppServices::Current().Os().Display().SetSleepTimeout(timeout);
}

void ShowToast(const std::string& message) {
  if (ToastUIToolkit::Instance != nullptr) {
    ToastUIToolkit::Instance->Show(message, 3.0f, ToastPosition::Bottom);
  } else {
    Log::Warning("No toast component in this scene; not shown: {0}", message);
  }
}

}  // namespace

// Registration happens when the manager wakes, so that every screen of the start scene finds
// it when it starts, whatever the order of the scene's objects. The HTTP layer learns then
// where the token comes from, what an unauthorised answer does and how to tell the user.
void ApplicationManager::Awake() {
  Instance = this;
  GetSceneObject().Manager().MarkPersistent(GetSceneObject());
  NetworkManager::Instance().SetSessionHooks({
      .currentToken = [this] { return GetToken(); },
      .onUnauthorized = [this] { SwitchToLoginScene(); },
      .showMessage = ShowToast,
  });
}

void ApplicationManager::Start() {
  if (Instance == nullptr) {
    Instance = this;
  }
}

void ApplicationManager::OnDestroy() {
  SetSleepTimeout(platform::SleepTimeout::SystemSetting);
  if (Instance == this) {
    Instance = nullptr;
    // Instance() makes the HTTP layer on first use, so this check avoids building one just to
    // clear its hooks. The hooks capture this and must not outlive it.
    if (NetworkManager::HasInstance()) {
      NetworkManager::Instance().SetSessionHooks({});
    }
  }
}

void ApplicationManager::OnStartAppAnimationComplete() {
  const auto [userId, token] = LoadUidAndToken();
  // Both halves are needed: an id of 0 or an empty token counts as not signed in.
  if (userId != 0 && !token.empty()) {
    Log::Info("找到UID和Token开始获取用户信息 UID:{0}", userId);
    GetUserInfo(userId, token);
    return;
  }
  Log::Info("未找到用户信息 启动登录页面");
  SwitchToLoginScene();
}

std::pair<int, std::string> ApplicationManager::LoadUidAndToken() {
  const int userId = Credentials().UserId();
  std::string token = Credentials().Token();
  Log::Info("加载用户信息 UID:{0}", userId);
  return {userId, std::move(token)};
}

void ApplicationManager::GetUserInfo(int userId, const std::string& accessToken) {
  StartRoutine(FetchProfile(userId, accessToken, true));
}

void ApplicationManager::RefreshUserInfo(int userId, const std::string& accessToken) {
  StartRoutine(FetchProfile(userId, accessToken, false));
}

// The token is taken by value because the routine resumes in a later frame, when a caller's string
// may be gone. With route false a failure leaves the current record and scene as they are.
platform::Routine ApplicationManager::FetchProfile(int userId, std::string accessToken,
                                                   bool route) {
  NetworkManager& network = NetworkManager::Instance();
  network.SetAuthToken(accessToken);
  const std::string endpoint =
      platform::Format("/api/auth/user/profile_by_token?user_id={0}", userId);
  const auto response = co_await platform::Attempt(network.GetAsync<UserInfoResponse>(endpoint));
  if (!response) {
    Log::Info("获取用户信息异常:{0}", response.failure);
    if (route) {
      SwitchToLoginScene();
    }
    co_return;
  }
  // The request itself went through here, but the backend refused it; this is handled like a
  // failed request.
  if (!response->success) {
    Log::Info("获取用户信息失败:{0}", response->message);
    if (route) {
      SwitchToLoginScene();
    }
    co_return;
  }
  Log::Info("获取用户信息成功:{0},{1}", response->nickname, response->age);
  UserData data;
  data.user_id = response->user_id;
  data.access_token = accessToken;
  data.phone_number = response->phone_number;
  data.nickname = response->nickname;
  data.age = response->age;
  data.onboarding = response->onboarding;
  SetUser(std::move(data));
  if (route) {
    HandleUserLogin();
  }
}

// Compares ids only, so refreshing user 7 with a new nickname signals nothing, while 7 to 8, 7 to
// none or none to 7 does. The record is replaced before the signal, so listeners that read it see
// the new state.
void ApplicationManager::SetUser(std::optional<UserData> user) {
  const auto id = [](const std::optional<UserData>& u) {
    return u ? std::optional<int>(u->user_id) : std::nullopt;
  };
  const bool changed = id(userInfo) != id(user);
  userInfo = std::move(user);
  if (changed) {
    SessionEvents::SignedOut();
  }
}

void ApplicationManager::HandleUserLogin() {
  if (!userInfo) {
    SwitchToLoginScene();
    return;
  }
  Log::Info("用户信息: {0}", userInfo->is_user_inComplete());
  // A profile with a nickname but age 0 is still incomplete and goes to Register.
  if (userInfo->nickname.has_value() && userInfo->age != 0) {
    SwitchToMainScene();
  } else {
    SwitchToRegisterScene();
  }
}

bool ApplicationManager::saveUserInfo(int user_id, const std::string& access_token) {
  // Checked before the store is touched, so a refused token leaves the earlier credentials in
  // place.
  if (!CredentialStore::CanTravel(access_token)) {
    Log::Error("令牌无法放进请求头，未保存");
    return false;
  }
  CredentialStore& store = Credentials();
  store.SetToken(access_token);
  store.SetUserId(user_id);
  if (!store.Save()) {
    Log::Error("登录信息未能保存");
    return false;
  }
  return true;
}

std::string ApplicationManager::GetToken() const {
  return Credentials().Token();
}

void ApplicationManager::deleteUserInfo() {
  CredentialStore& store = Credentials();
  store.DeleteToken();
  store.DeleteUserId();
  store.Save();
  // The next person to sign in on this phone must not send the old bearer token.
  if (NetworkManager::HasInstance()) {
    NetworkManager::Instance().RemoveDefaultHeader("Authorization");
  }
  // Told once: the switch to Login that follows finds nobody signed in.
  userInfo.reset();
  // Raised directly rather than through SetUser, which would stay silent if no profile had been
  // fetched yet.
  SessionEvents::SignedOut();
}

void ApplicationManager::SwitchScene(const std::string& sceneName) {
  SceneTransitionManager::Instance()->LoadSceneWithFade(sceneName, 0.25f, 0.25f);
}

void ApplicationManager::SwitchToLoginScene() {
  // Clears only the record in memory; the stored id and token stay until deleteUserInfo, so after
  // a failed fetch the next start can try them again.
  SetUser(std::nullopt);
  SwitchScene("Login");
}
void ApplicationManager::SwitchToRegisterScene() {
  SwitchScene("Register");
}
void ApplicationManager::SwitchToMainScene() {
  SwitchScene("Main");
}
void ApplicationManager::SwitchToSettingScene() {
  SwitchScene("Setting");
}
void ApplicationManager::SwitchToFeedbackScene() {
  SwitchScene("Feedback");
}

void ApplicationManager::DisableScreenTimeout() {
  SetSleepTimeout(platform::SleepTimeout::Never);
}

void ApplicationManager::EnableScreenTimeout() {
  SetSleepTimeout(platform::SleepTimeout::SystemSetting);
}

}  // namespace app
