/*
 * Runs the login page in two exchanges with the backend. The first sends a code to the phone
 * number, remembers whether an invitation is needed and starts a countdown that blocks another
 * send; the second posts number, code and invitation, and on success hands the user id and token
 * to the application manager. The click handlers check the input and start routines, which resume
 * later and report through toasts.
 */
#include "screens/Login.h"

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "app/CredentialStore.h"
#include "net/LoginRequest.h"
#include "net/LoginResponse.h"
#include "net/NetworkManager.h"
#include "net/SendCodeRequest.h"
#include "net/SendCodeResponse.h"
#include "platform/engine/Attempt.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Seconds.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UIDocument.h"
#include "screens/PhoneNumberRule.h"
#include "screens/PlaceholderField.h"
#include "ui/ScreenToast.h"

namespace app {

using platform::Log;

namespace {

// The login button while a phone number is typed.
constexpr platform::StyleColor kAccent{0.98f, 0.796f, 0.522f, 1.0f};

}  // namespace

// GetElementRef has to come first: BindEvent and the lines after it work on the pointers it fills
// in, and skip buttons and links that were not found.
void Login::Start() {
  appManager = ApplicationManager::Instance;
  GetElementRef();
  BindEvent();
  if (loginButton != nullptr) {
    loginButton->OnClicked([this] { OnLoginButtonClicked(); });
  }
  SetPlaceholder(phoneInput, kPhonePlaceholder);
  SetPlaceholder(codeInput, kCodePlaceholder);
  SetPlaceholder(testCodeInput, kInvitationPlaceholder);
}

void Login::GetElementRef() {
  auto* document = GetSceneObject().GetComponent<platform::UIDocument>();
  if (document == nullptr) {
    Log::Error("Login: no UI document on {0}", GetSceneObject());
    return;
  }
  root = &document->RootElement();
  phoneInput = root->Find<platform::TextField>("vln-login__phone-inner");
  codeInput = root->Find<platform::TextField>("vln-login__code-inner");
  testCodeInput = root->Find<platform::TextField>("vln-login__test-code-inner");
  getCodeButton = root->Find<platform::Button>("vlnLoginCodeBtn");
  loginButton = root->Find<platform::Button>("vlnLoginBtn");
  privacyToggle = root->Find<platform::Toggle>("privacyToggle");
  privacyLink = root->Find<platform::Label>("privacyLink");
  agreementLink = root->Find<platform::Label>("agreementLink");
}

void Login::BindEvent() {
  // The links sit inside the consent line: their taps must not also tick the consent.
  if (privacyLink != nullptr) {
    privacyLink->RegisterCallback<platform::ClickEvent>([this](platform::ClickEvent& click) {
      OpenSitePage(kPrivacyPath);
      click.StopPropagation();
    });
  }
  if (agreementLink != nullptr) {
    agreementLink->RegisterCallback<platform::ClickEvent>([this](platform::ClickEvent& click) {
      OpenSitePage(kAgreementPath);
      click.StopPropagation();
    });
  }
  if (getCodeButton != nullptr) {
    getCodeButton->OnClicked([this] { OnGetCodeButtonClicked(); });
  }
  if (phoneInput != nullptr) {
    // Runs for changes made through SetValue, by typing or from code; SetValueWithoutNotify does
    // not restyle the login button.
    phoneInput->RegisterCallback<platform::ChangeEvent<std::string>>(
        [this](platform::ChangeEvent<std::string>& change) { OnPhoneInputChanged(change); });
  }
}

void Login::SetPlaceholder(platform::TextField* textField, const std::string& placeholderText) {
  PlaceholderField::Install(textField, placeholderText, true);
}

// Passes the same constant that Start installed as the placeholder, as do the two readers below;
// the installed text and the one given here must stay the same.
std::string Login::GetPhoneNumber() const {
  return PlaceholderField::Read(phoneInput, kPhonePlaceholder);
}

std::string Login::GetVerificationCode() const {
  return PlaceholderField::Read(codeInput, kCodePlaceholder);
}

std::string Login::GetTestCode() const {
  return PlaceholderField::Read(testCodeInput, kInvitationPlaceholder);
}

void Login::OpenSitePage(const char* path) {
  AppServices& services = AppServices::Current();
  // Origin and path are joined as they are, with no separator added, so one of the two has to
  // bring the slash.
  services.Os().GetBrowser().OpenUrl(services.Settings().SiteOrigin() + path);
}

void Login::OnGetCodeButtonClicked() {
  Log::Info("获取验证码按钮点击事件处理");
  // Guards the handler itself, in addition to the button being disabled while the countdown runs.
  if (isCountingDown) {
    return;
  }
  const std::string phone = GetPhoneNumber();
  if (PhoneNumberRule::IsValid(phone)) {
    SendVerificationCode(phone);
    return;
  }
  Log::Warning("请输入有效的手机号码");
  ScreenToast::Show("请输入有效的手机号码");
}

void Login::SendVerificationCode(const std::string& phoneNumber) {
  Log::Info("向手机号 {0} 发送验证码", phoneNumber);
  // Calls the member function of this name, not the request type.
  SendCodeRequest(phoneNumber);
}

void Login::SendCodeRequest(const std::string& phoneNumber) {
  // Returns once the routine is started; the answer is handled inside it.
  StartRoutine(SendCodeRoutine(phoneNumber));
}

// Takes the number by value, because the routine outlives the click handler whose string it came
// from.
platform::Routine Login::SendCodeRoutine(std::string phoneNumber) {
  // The namespace is needed: inside the class the plain name means the member function
  // SendCodeRequest.
  app::SendCodeRequest request;
  request.phone_number = phoneNumber;
  const auto response = co_await platform::Attempt(
      NetworkManager::Instance().PostAsync<SendCodeResponse>("/api/auth/send_code", request));
  // This branch is for a request that failed as such; a refusal by the server arrives as a
  // response with success false and is handled next.
  if (!response) {
    Log::Error("验证码发送异常:{0}", response.failure);
    ScreenToast::Show("验证码发送异常");
    co_return;
  }
  if (!response->success) {
    // A response without a message shows just the fixed words.
    ScreenToast::Show("验证码发送失败: " + response->message.value_or(""));
    co_return;
  }
  ScreenToast::Show("验证码发送成功");
  // Kept for OnLoginButtonClicked, which insists on an invitation code only when this is set.
  need_invitation = response->need_invitation;
  // Started only after a successful send, so that after a failure the user can try again without
  // waiting.
  StartRoutine(StartCountdown());
}

// Shows the remaining seconds on the button and then gives it back. With a countdownTime of 3 it
// reads 3s, 2s and 1s for a second each, then gets its normal caption. A time of zero or less
// skips the loop and restores the button at once.
platform::Routine Login::StartCountdown() {
  // Set before the first wait, so that a click during the countdown already finds it.
  isCountingDown = true;
  int n = countdownTime;
  while (n > 0) {
    if (getCodeButton != nullptr) {
      getCodeButton->SetText(platform::Format("{0}s", n));
      getCodeButton->SetEnabled(false);
    }
    co_await platform::Seconds{1.0f};
    --n;
  }
  if (getCodeButton != nullptr) {
    getCodeButton->SetText("发送");
    getCodeButton->SetEnabled(true);
  }
  isCountingDown = false;
}

// The checks run in the order number, code, consent, invitation, and the first that fails shows
// its toast and ends the attempt. An input with several gaps is therefore reported one gap at a
// time.
void Login::OnLoginButtonClicked() {
  Log::Info("登录按钮点击事件处理");
  const std::string phone = GetPhoneNumber();
  if (!PhoneNumberRule::IsValid(phone)) {
    ScreenToast::Show("请输入正确的手机号");
    return;
  }
  const std::string code = GetVerificationCode();
  if (code.empty()) {
    ScreenToast::Show("请输入验证码");
    return;
  }
  // A page without the toggle counts as no consent, so login is refused there.
  if (privacyToggle == nullptr || !privacyToggle->Value()) {
    ScreenToast::Show("请先同意隐私协议");
    return;
  }
  const std::string invitation = GetTestCode();
  // A code of blanks alone counts as missing. When no invitation is needed, whatever was typed is
  // still sent along.
  if (need_invitation && platform::UnicodeText::IsNullOrWhiteSpace(invitation)) {
    ScreenToast::Show("新用户注册需要输入内测码");
    return;
  }
  SendLoginRequest(phone, code, invitation);
}

void Login::SendLoginRequest(const std::string& phoneNumber, const std::string& verificationCode,
                             const std::string& referralCode) {
  StartRoutine(LoginRoutine(phoneNumber, verificationCode, referralCode));
}

// The strings are copies, because the routine goes on after the click handler's locals are gone.
platform::Routine Login::LoginRoutine(std::string phoneNumber, std::string verificationCode,
                                      std::string referralCode) {
  LoginRequest request;
  request.phone_number = phoneNumber;
  request.verification_code = verificationCode;
  request.referral_code = referralCode;
  const auto response = co_await platform::Attempt(
      NetworkManager::Instance().PostAsync<LoginResponse>("/api/auth/login", request));
  if (!response) {
    Log::Error("登录异常:{0}", response.failure);
    ScreenToast::Show("登录异常");
    co_return;
  }
  if (!response->success) {
    ScreenToast::Show("登录失败: " + response->message.value_or(""));
    co_return;
  }
  // A successful response can still carry a rejected invitation: with 2 or 1 the user gets a toast
  // and no credentials are kept. Only 0 goes on to the token.
  switch (response->invitation_used) {
    case 2:
      ScreenToast::Show("邀请码不存在");
      break;
    case 1:
      ScreenToast::Show("邀请码已经被使用过了");
      break;
    case 0: {
      const std::string token = response->access_token.value_or("");
      if (!CredentialStore::CanTravel(token)) {
        // Stored, it would lock the user out: every later request would be refused.
        Log::Error("登录异常:服务器返回的令牌无法放进请求头，未保存");
        ScreenToast::Show("登录异常");
        break;
      }
      // Nothing can hold the credentials without the manager, so the user sees success while the
      // log records that they were not kept.
      if (appManager == nullptr) {
        Log::Info("登录成功");
        ScreenToast::Show("登录成功");
        Log::Error("Login: no application manager; credentials not kept");
        break;
      }
      // Signed in for this run either way; a save that failed (a full disk) is told, or the
      // next start would open the login screen with no word why.
      if (appManager->saveUserInfo(response->user_id, token)) {
        Log::Info("登录成功");
        ScreenToast::Show("登录成功");
      } else {
        Log::Error("登录成功，但登录信息未能保存");
        ScreenToast::Show(ScreenToast::kCredentialsNotSaved);
      }
      Log::Info("登录成功: {0}", AppServices::Current().Credentials().UserId());
      // Called whether or not the save succeeded, with the values from the response rather than
      // from the store.
      appManager->GetUserInfo(response->user_id, token);
      break;
    }
    default:
      break;
  }
}

void Login::OnPhoneInputChanged(const platform::ChangeEvent<std::string>&) {
  if (loginButton == nullptr) {
    return;
  }
  // Reads the number back through GetPhoneNumber, the same reading the login check uses, instead
  // of taking the event's value.
  if (GetPhoneNumber().empty()) {
    // Clears the two inline properties set below, so that an emptied field takes the accent look
    // away again.
    loginButton->Style().Clear(platform::StyleProperty::BackgroundColor);
    loginButton->Style().Clear(platform::StyleProperty::Color);
    return;
  }
  // Any number that is not empty gives the accent look, even one still too short to be valid;
  // validity is tested at the click.
  loginButton->Style().SetBackgroundColor(kAccent);
  loginButton->Style().SetColor(platform::StyleColor::White());
}

}  // namespace app
