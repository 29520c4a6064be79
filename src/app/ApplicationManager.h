#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/UserData.h"
#include "platform/engine/Component.h"

namespace app {

// Lives for the whole run: decides where the app goes after the start page, holds the
// signed-in user's record and the persisted credentials, and is the only road to another scene.
class ApplicationManager : public platform::Component {
 public:
  static ApplicationManager* Instance;

  void OnStartAppAnimationComplete();
  std::pair<int, std::string> LoadUidAndToken();
  // Returns at once; the fetch completes in a later frame.
  void GetUserInfo(int userId, const std::string& accessToken);
  void HandleUserLogin();
  const std::optional<UserData>& GetUserData() const { return userInfo; }

  // False when the credentials could not be stored (a full disk, say); logged.
  bool saveUserInfo(int user_id, const std::string& access_token);
  std::string GetToken() const;
  void deleteUserInfo();

  void SwitchScene(const std::string& sceneName);
  // Login is only reached without a usable session (signed out, refused, never signed in):
  // nobody is signed in any longer.
  void SwitchToLoginScene();
  void SwitchToRegisterScene();
  void SwitchToMainScene();
  void SwitchToSettingScene();
  void SwitchToFeedbackScene();

  void DisableScreenTimeout();
  void EnableScreenTimeout();

  // The record is also updated by the conversation when onboarding ends.
  std::optional<UserData>& MutableUserData() { return userInfo; }
  // After a profile refresh that must not route again (a registration has its own switch).
  void RefreshUserInfo(int userId, const std::string& accessToken);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Routine FetchProfile(int userId, std::string accessToken, bool route);
  // The one place the signed-in user is set or cleared: another user, or none, ends what the
  // last one left behind (the transcript above all).
  void SetUser(std::optional<UserData> user);

  std::optional<UserData> userInfo;
};

}  // namespace app
