/*
 * Declares the state and steps of a sign-in screen: borrowed widget pointers, countdown state,
 * readers for the typed text, button handlers and the routines behind the two requests. The
 * pointers start as null and this class declares nothing that frees them. Widget types are only
 * forward-declared, so a source file that uses one must include its header.
 */
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/uitree/ChangeEvent.h"

namespace platform {
class Button;
class Element;
class Label;
class TextField;
class Toggle;
class UIDocument;
}  // namespace platform

namespace app {

class ApplicationManager;

// The "Login" scene's controller: phone number and SMS code, the invitation code of a new user,
// the privacy consent, and the two documents the consent refers to.
class Login : public platform::Component {
 public:
  // PlaceholderField::Read recognises a hint by comparing text, so a field has to be read with the
  // same constant its hint was installed with.
  static constexpr const char* kPhonePlaceholder = "请输入手机号";
  static constexpr const char* kCodePlaceholder = "请输入验证码";
  static constexpr const char* kInvitationPlaceholder = "请输入内测码";
  static constexpr const char* kPrivacyPath = "/privacy-policy.html";
  static constexpr const char* kAgreementPath = "/user-agreement.html";

  platform::TextField* phoneInput = nullptr;
  platform::TextField* codeInput = nullptr;
  platform::TextField* testCodeInput = nullptr;
  platform::Button* getCodeButton = nullptr;
  platform::Button* loginButton = nullptr;
  platform::Toggle* privacyToggle = nullptr;
  platform::Label* privacyLink = nullptr;
  platform::Label* agreementLink = nullptr;

  int countdownTime = 60;
  bool isCountingDown = false;
  bool need_invitation = false;
  ApplicationManager* appManager = nullptr;

  void GetElementRef();
  void BindEvent();
  void SetPlaceholder(platform::TextField* textField, const std::string& placeholderText);

  std::string GetPhoneNumber() const;
  std::string GetVerificationCode() const;
  std::string GetTestCode() const;

  void OnGetCodeButtonClicked();
  void OnLoginButtonClicked();
  void OnPhoneInputChanged(const platform::ChangeEvent<std::string>& change);

  void SendVerificationCode(const std::string& phoneNumber);
  void SendCodeRequest(const std::string& phoneNumber);
  void SendLoginRequest(const std::string& phoneNumber, const std::string& verificationCode,
                        const std::string& referralCode);
  platform::Routine StartCountdown();

 protected:
  void Start() override;

 private:
  // The routines take their strings by value: a coroutine can go on after the call that started it
  // has returned, and a reference to a local of the caller would then dangle.
  platform::Routine SendCodeRoutine(std::string phoneNumber);
  platform::Routine LoginRoutine(std::string phoneNumber, std::string verificationCode,
                                 std::string referralCode);
  void OpenSitePage(const char* path);

  platform::Element* root = nullptr;
};

}  // namespace app
