/*
 * Collects a name and an age, checks them, posts them to the backend and, on success, stores the
 * returned credentials and changes scene. Start finds the widgets and connects the button; a click
 * then runs through OnRegisterButtonClick, SendRegisterRequest and RegisterRoutine, each of which
 * can end the chain with a message.
 */
#include "screens/Register.h"

#include <optional>

#include "app/ApplicationManager.h"
#include "app/CredentialStore.h"
#include "net/NetworkManager.h"
#include "net/RegisterRequest.h"
#include "net/RegisterResponse.h"
#include "platform/engine/Attempt.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"
#include "screens/PlaceholderField.h"
#include "ui/ScreenToast.h"

namespace app {

using platform::Log;

void Register::Start() {
  auto* document = GetSceneObject().GetComponent<platform::UIDocument>();
  if (document == nullptr) {
    Log::Error("Register: no UI document on {0}", GetSceneObject());
    return;
  }
  root = &document->RootElement();
  appManager = ApplicationManager::Instance;
  registerInputFieldName = root->Find<platform::TextField>("registerInputFieldName");
  registerInputFieldAge = root->Find<platform::TextField>("registerInputFieldAge");
  registerButton = root->Find<platform::Button>("registerButton");
  if (registerButton != nullptr) {
    registerButton->OnClicked([this] { OnRegisterButtonClick(); });
  }
  // A field that was not found is passed on as null: Install ignores it and Read returns empty
  // text for it, so a click then ends at the toast for missing input.
  SetPlaceholder(registerInputFieldName, kNamePlaceholder);
  SetPlaceholder(registerInputFieldAge, kAgePlaceholder);
}

void Register::SetPlaceholder(platform::TextField* textField, const std::string& placeholderText) {
  PlaceholderField::Install(textField, placeholderText);
}

std::string Register::GetName() const {
  return PlaceholderField::Read(registerInputFieldName, kNamePlaceholder);
}

std::string Register::GetAge() const {
  return PlaceholderField::Read(registerInputFieldAge, kAgePlaceholder);
}

void Register::OnRegisterButtonClick() {
  const std::string name = GetName();
  const std::string age = GetAge();
  if (name.empty() || age.empty()) {
    ScreenToast::Show("请输入姓名和年龄");
    return;
  }
  SendRegisterRequest(name, age);
}

void Register::SendRegisterRequest(const std::string& name, const std::string& age) {
  // The parsed number only decides whether the age is acceptable: "0", "-3" and text that gives no
  // integer stop here, while the request carries the original string.
  const std::optional<int> years = platform::UnicodeText::ParseInt(age);
  if (!years || *years < 1) {
    ScreenToast::Show("请输入合法的年龄");
    return;
  }
  StartRoutine(RegisterRoutine(name, age));
}

platform::Routine Register::RegisterRoutine(std::string name, std::string age) {
  RegisterRequest request;
  // Without a signed-in user the phone number and token keep their defaults and the request is
  // still sent.
  if (appManager != nullptr && appManager->GetUserData()) {
    const UserData& user = *appManager->GetUserData();
    request.phone_number = user.phone_number;
    request.access_token = user.access_token;
  }
  request.nickname = name;
  // As typed: "+30" and "030" travel as they are.
  request.age = age;
  const auto response =
      co_await platform::Attempt(NetworkManager::Instance().PostAsync<RegisterResponse>(
          "/api/auth/complete_register", request));
  if (!response) {
    Log::Error("注册异常:{0}", response.failure);
    co_return;
  }
  // Two levels of failure: a call that brought no response is only logged above, while an answer
  // that reports failure is shown to the user with the server's message.
  if (!response->success) {
    ScreenToast::Show("注册失败: " + response->message.value_or(""));
    co_return;
  }
  const std::string token = response->access_token.value_or("");
  // Checked before anything is stored, so a token that fails leaves the saved credentials alone
  // and the user on this screen.
  if (!CredentialStore::CanTravel(token)) {
    Log::Error("注册异常:服务器返回的令牌无法放进请求头，未保存");
    co_return;
  }
  if (appManager == nullptr) {
    ScreenToast::Show("注册成功");
    co_return;
  }
  // A failed save changes only the message; the refresh and the scene switch below still run,
  // using the token from this answer.
  if (appManager->saveUserInfo(response->user_id, token)) {
    ScreenToast::Show("注册成功");
  } else {
    Log::Error("注册成功，但登录信息未能保存");
    ScreenToast::Show(ScreenToast::kCredentialsNotSaved);
  }
  // Refreshing must not route: the switch below is the only one, or a late answer would
  // reload the main screen the user has just begun to use.
  appManager->RefreshUserInfo(response->user_id, token);
  appManager->SwitchToMainScene();
}

}  // namespace app
