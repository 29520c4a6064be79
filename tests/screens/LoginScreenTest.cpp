/*
 * Drives the login screen by element name against a scripted HTTP backend, then checks the toasts,
 * widgets, request bodies, credentials and scene that result. A test sets the answer for a path,
 * types and taps, and calls Settle() so that the request is finished and handled before its
 * effects are read. Open("Login") starts the screen afresh within one run of the app, while
 * Launch() starts a new run that reads its stores back from the same data folder. The scripted
 * server outlives both, so tests that loop over cases count sent bodies before and after a tap.
 */
#include <cerrno>
#include <string>
#include <vector>

#include "platform/log/Logger.h"
#include "platform/storage/FileFaults.h"

#include "platform/text/UnicodeText.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "screens/Login.h"
#include "screens/ScreenFixture.h"
#include "ui/ScreenToast.h"

using platform::StyleColor;
using platform::StyleProperty;

namespace {

constexpr const char* kSendCode = "/api/auth/send_code";
constexpr const char* kLogin = "/api/auth/login";
constexpr const char* kProfile = "/api/auth/user/profile_by_token";

class LoginScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    // The base must run first: its Launch() creates the harness that Open() uses.
    ScreenFixture::SetUp();
    scripted.Answer(kSendCode, 200, R"({"success":true,"need_invitation":false})");
    // Verdict 3 neither signs in nor shows a toast, so a test that scripts no login answer of its
    // own stays on the login scene.
    scripted.Answer(kLogin, 200, R"({"success":true,"invitation_used":3})");
    Open("Login");
  }

  // Looked up anew at each call, because Open() loads the scene again. The result is dereferenced
  // directly, so the login scene must be active.
  app::Login& Screen() { return *ui->Loop().Scenes().FindComponent<app::Login>(); }

  // Everything a login needs but the phone number.
  void FillCodeAndConsent(const char* code = "123456") {
    ui->Type("vln-login__code-inner", code);
    // The toggle starts off, so one tap after Open() gives consent.
    ui->Tap("privacyToggle");
  }

  // Replaces the scripted send-code answer, which then stays in force for later requests of the
  // same test.
  void RequestCode(const char* phone, bool needInvitation) {
    scripted.Answer(kSendCode, 200,
                    needInvitation ? R"({"success":true,"need_invitation":true})"
                                   : R"({"success":true,"need_invitation":false})");
    ui->Type("vln-login__phone-inner", phone);
    ui->Tap("vlnLoginCodeBtn");
    Settle();
  }
};

struct PhoneCase {
  const char* label;
  const char* typed;
  bool valid;
};

}  // namespace

TEST_F(LoginScreen, BothButtonsJudgeThePhoneNumberByItsTrimmedUtf16Length) {
  // Only the length counts, not the kind of character: " 13800138000 " is 13 units as typed and 11
  // once trimmed, so it passes, and so do eleven letters.
  const std::vector<PhoneCase> cases = {
      {"eleven digits between spaces", " 13800138000 ", true},
      {"ten digits", "1380013800", false},
      {"twelve digits", "138001380001", false},
      {"eleven letters", "abcdefghijk", true},
      // An emoji is two code units: ten characters make eleven units, eleven make twelve.
      {"nine digits and an emoji", "138001380\U0001F600", true},
      {"ten digits and an emoji", "1380013800\U0001F600", false},
  };
  for (const PhoneCase& c : cases) {
    SCOPED_TRACE(c.label);
    Open("Login");
    const std::string trimmed = platform::UnicodeText::Trim(c.typed);
    const size_t codesBefore = Sent(kSendCode).size();
    const size_t loginsBefore = Sent(kLogin).size();

    ui->Type("vln-login__phone-inner", c.typed);
    ui->Tap("vlnLoginCodeBtn");
    // Also needed for the refused numbers: a request sent by mistake gets time to arrive before
    // the count is compared.
    Settle();
    const auto codes = Sent(kSendCode);
    if (c.valid) {
      // ASSERT rather than EXPECT, because back() on an empty vector is undefined.
      ASSERT_EQ(codes.size(), codesBefore + 1);
      EXPECT_EQ(codes.back()["phone_number"], trimmed);
      EXPECT_TRUE(Toasted("验证码发送成功"));
    } else {
      EXPECT_EQ(codes.size(), codesBefore);
      EXPECT_TRUE(Toasted("请输入有效的手机号码"));
    }

    // With code and consent in place, the phone number is the only thing left that can hold the
    // login back. Its refusal is worded differently from the one of the send button.
    FillCodeAndConsent();
    ui->Tap("vlnLoginBtn");
    Settle();
    const auto logins = Sent(kLogin);
    if (c.valid) {
      ASSERT_EQ(logins.size(), loginsBefore + 1);
      EXPECT_EQ(logins.back()["phone_number"], trimmed);
    } else {
      EXPECT_EQ(logins.size(), loginsBefore);
      EXPECT_TRUE(Toasted("请输入正确的手机号"));
    }
  }
}

TEST_F(LoginScreen, CountdownShowsSecondsLeftAndKeepsTheButtonDisabledUntilSixtySeconds) {
  auto* button = ui->Find<platform::Button>("vlnLoginCodeBtn");
  ui->Type("vln-login__phone-inner", "13800138000");
  ui->Tap("vlnLoginCodeBtn");
  // StepUntil stops at the very frame that first shows "60s". Settle() would run one frame more
  // and shift the frame counts below.
  ASSERT_TRUE(StepUntil([&] { return button->Text() == "60s"; }));
  EXPECT_FALSE(button->EnabledSelf());
  EXPECT_TRUE(Screen().isCountingDown);

  // At 60 frames a second, 59 * 60 = 3540 frames take the label from "60s" to "1s". Another 59
  // make 3599, still "1s", and frame 3600 ends the countdown.
  ui->Step(59 * 60);
  EXPECT_EQ(button->Text(), "1s");
  EXPECT_FALSE(button->EnabledSelf());
  ui->Step(59);
  EXPECT_EQ(button->Text(), "1s");

  ui->Step(1);
  // The label after a countdown differs from the "获取验证码" of a newly opened screen.
  EXPECT_EQ(button->Text(), "发送");
  EXPECT_TRUE(button->EnabledSelf());
  EXPECT_FALSE(Screen().isCountingDown);
  EXPECT_EQ(Sent(kSendCode).size(), 1u);
}

TEST_F(LoginScreen, InvitationCodeIsRequiredOnlyWhenTheBackendAsksForIt) {
  struct Case {
    bool needInvitation;
    const char* typed;  // nullptr: the field is left alone
    const char* sent;   // nullptr: no login request
  };
  // A code of spaces counts as missing, and " beta-7 " is trimmed before it is sent.
  const std::vector<Case> cases = {
      {true, nullptr, nullptr},
      {true, "   ", nullptr},
      {true, " beta-7 ", "beta-7"},
      {false, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A null pointer cannot be turned into a std::string, so the untouched case is printed as
    // empty text.
    SCOPED_TRACE(std::string("need ") + (c.needInvitation ? "yes" : "no") + ", typed '" +
                 (c.typed ? c.typed : "") + "'");
    Open("Login");
    RequestCode("13800138000", c.needInvitation);
    EXPECT_EQ(Screen().need_invitation, c.needInvitation);
    FillCodeAndConsent();
    // An untouched field holds its hint as its value, so the cases without typing also show that
    // the hint is not taken for an invitation code.
    if (c.typed != nullptr) {
      ui->Type("vln-login__test-code-inner", c.typed);
    }
    const size_t before = Sent(kLogin).size();
    ui->Tap("vlnLoginBtn");
    Settle();
    const auto logins = Sent(kLogin);
    // Null and "" mean different things here: no request at all, or a request with an empty code.
    if (c.sent == nullptr) {
      EXPECT_EQ(logins.size(), before);
      EXPECT_TRUE(Toasted("新用户注册需要输入内测码"));
    } else {
      ASSERT_EQ(logins.size(), before + 1);
      // The empty code travels as an empty string, never as null.
      EXPECT_EQ(logins.back()["referral_code"], c.sent);
      EXPECT_EQ(logins.back()["verification_code"], "123456");
    }
  }
}

TEST_F(LoginScreen, LoginChecksCodeAndConsentBeforeSending) {
  ui->Type("vln-login__phone-inner", "13800138000");
  // Code and consent are both missing at this tap, and the code is asked for first. Both toasts
  // appear at the tap itself, without waiting for an answer.
  ui->Tap("vlnLoginBtn");
  EXPECT_TRUE(Toasted("请输入验证码"));
  ui->Type("vln-login__code-inner", "123456");
  ui->Tap("vlnLoginBtn");
  EXPECT_TRUE(Toasted("请先同意隐私协议"));
  Settle();
  EXPECT_TRUE(Sent(kLogin).empty());
}

TEST_F(LoginScreen, InvitationVerdictDecidesWhetherTheUserIsSignedIn) {
  scripted.Answer(kProfile, 200,
                  R"({"success":true,"user_id":7,"nickname":"小明","age":25,"onboarding":1})");
  struct Case {
    int invitationUsed;
    const char* toast;  // nullptr: none
  };
  // Verdict 0 has to come last: it fills the credential store, which the other verdicts expect to
  // find empty, and the checks after the loop read the state it leaves behind.
  const std::vector<Case> cases = {
      {1, "邀请码已经被使用过了"}, {2, "邀请码不存在"}, {3, nullptr}, {0, "登录成功"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("invitation_used " + std::to_string(c.invitationUsed));
    Open("Login");
    // Each answer reports success and carries a user id and a token, so only invitation_used can
    // keep the user from being signed in.
    scripted.Answer(
        kLogin, 200,
        R"({"success":true,"user_id":7,"access_token":"tok-secret-7","invitation_used":)" +
            std::to_string(c.invitationUsed) + "}");
    ui->Type("vln-login__phone-inner", "13800138000");
    FillCodeAndConsent();
    ui->Tap("vlnLoginBtn");
    Settle();
    if (c.toast != nullptr) {
      EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
    } else {
      // Verdict 3 follows one that showed a toast, so this relies on Open() starting without
      // earlier toasts.
      EXPECT_TRUE(Toasts().empty());
    }
    if (c.invitationUsed != 0) {
      EXPECT_EQ(Credentials().UserId(), 0);
      EXPECT_TRUE(Sent(kProfile).empty());
      EXPECT_FALSE(Transitioning());
      EXPECT_EQ(ActiveScene(), "Login");
    }
  }
  EXPECT_EQ(Credentials().UserId(), 7);
  EXPECT_EQ(Credentials().Token(), "tok-secret-7");
  EXPECT_TRUE(ui->Logs().Contains("登录成功: 7"));
  EXPECT_EQ(SettledScene(), "Main");
  const auto profile = scripted.Last();
  EXPECT_EQ(profile.path, std::string(kProfile) + "?user_id=7");
  EXPECT_EQ(profile.headers.find("Authorization")->second, "Bearer tok-secret-7");
  // The token went out in the Authorization header, yet must not appear in any captured log line.
  EXPECT_FALSE(ui->Logs().Contains("tok-secret-7"));
}

// A token no header can carry (a line break, a control byte, more than a header takes) would
// fail every request: it is refused at sign-in, and not even held for the log to keep out.
TEST_F(LoginScreen, ATokenThatCannotTravelInAHeaderIsNeverStored) {
  // The doubled backslashes put JSON escapes into the body, so the line break and the control byte
  // exist only once the answer has been parsed. The other two are plain letters, 16,384 and
  // 1,048,576 of them, and are refused for their length.
  const std::string tokens[] = {"tok-7\\r\\nX-Evil: yes", "tok-7\\u0001abcdefgh",
                                std::string(16 * 1024, 'k'), std::string(1u << 20, 'm')};
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token.substr(0, 20));
    Launch();
    Open("Login");
    scripted.Answer(
        kLogin, 200,
        R"({"success":true,"user_id":7,"access_token":")" + token + R"(","invitation_used":0})");
    ui->Type("vln-login__phone-inner", "13800138000");
    FillCodeAndConsent();
    ui->Tap("vlnLoginBtn");
    Settle();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"登录异常"});
    EXPECT_TRUE(ui->Logs().Contains("登录异常:服务器返回的令牌无法放进请求头，未保存"));
    EXPECT_EQ(Credentials().UserId(), 0);
    EXPECT_EQ(Credentials().Token(), "");
    EXPECT_TRUE(Sent(kProfile).empty());
    EXPECT_EQ(ActiveScene(), "Login");
    // The probe equals the third token: had the logger kept that token as a secret, Redact() would
    // have changed the text.
    const std::string probe(16 * 1024, 'k');
    EXPECT_EQ(platform::Logger::Instance().Redact(probe), probe);
  }
}

TEST_F(LoginScreen, ADiskTooFullToKeepTheCredentialsIsToldAtSignIn) {
  scripted.Answer(kProfile, 200,
                  R"({"success":true,"user_id":7,"nickname":"小明","age":25,"onboarding":1})");
  // The first file call of the preference file's save, then the first of the secret's (after
  // the preference file's write, fsync and rename).
  for (const int failingCall : {1, 4}) {
    SCOPED_TRACE("failing call " + std::to_string(failingCall));
    Launch();
    Open("Login");
    // A token of its own for each case, so that the second cannot pass on what the first left
    // behind.
    const std::string token = "tok-full-disk-" + std::to_string(failingCall);
    scripted.Answer(
        kLogin, 200,
        R"({"success":true,"user_id":7,"access_token":")" + token + R"(","invitation_used":0})");
    ui->Type("vln-login__phone-inner", "13800138000");
    FillCodeAndConsent();
    // Armed just before the tap, so that file calls made by Launch() and Open() are not counted.
    // It is reset before the relaunch, which has to work with an undisturbed disk.
    platform::FileFaults::FailCall(failingCall, ENOSPC);
    ui->Tap("vlnLoginBtn");
    Settle();
    platform::FileFaults::FailCall(0, 0);
    // The list is compared whole: this warning takes the place of the usual "登录成功".
    EXPECT_EQ(Toasts(), std::vector<std::string>{app::ScreenToast::kCredentialsNotSaved});
    EXPECT_TRUE(ui->Logs().Contains("登录成功，但登录信息未能保存"));
    EXPECT_TRUE(ui->Logs().Contains("No space left on device"));
    EXPECT_EQ(Credentials().Token(), token) << "signed in for this run";
    // The stores are read back from disk here, so the token that was only held in memory is gone.
    // With failing call 4 the preference file was already written, but the secret was not.
    Launch();
    EXPECT_EQ(Credentials().Token(), "") << "the next start asks to sign in again";
  }
}

TEST_F(LoginScreen, RefusalsShowTheBackendsMessage) {
  scripted.Answer(kSendCode, 200, R"({"success":false,"message":"发送太频繁"})");
  ui->Type("vln-login__phone-inner", "13800138000");
  ui->Tap("vlnLoginCodeBtn");
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"验证码发送失败: 发送太频繁"});
  EXPECT_FALSE(Screen().isCountingDown);

  // An invitation_used of 0 does not sign anyone in by itself; success has to be true as well.
  scripted.Answer(kLogin, 200, R"({"success":false,"message":"验证码错误","invitation_used":0})");
  FillCodeAndConsent();
  ui->Tap("vlnLoginBtn");
  Settle();
  // Toasted() looks for one text among those alive, as the refusal of the code request may still
  // be showing on this same screen.
  EXPECT_TRUE(Toasted("登录失败: 验证码错误"));
  EXPECT_EQ(Credentials().UserId(), 0);
}

TEST_F(LoginScreen, FailedRequestsShowTheLayersToastThenTheScreensOwn) {
  struct Case {
    const char* label;
    const char* button;
    int status;  // 0: nobody answers
    std::vector<std::string> toasts;
  };
  // An HTTP error status gives two toasts, the network layer's first, and 400 has a text of its
  // own there. When no connection is made, only the screen's toast appears.
  const std::vector<Case> cases = {
      {"send code, status 500", "vlnLoginCodeBtn", 500, {"出了一些问题！", "验证码发送异常"}},
      {"send code, no server", "vlnLoginCodeBtn", 0, {"验证码发送异常"}},
      {"login, status 500", "vlnLoginBtn", 500, {"出了一些问题！", "登录异常"}},
      {"login, status 400", "vlnLoginBtn", 400, {"验证码过期了,重新获取一下吧", "登录异常"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Open("Login");
    scripted.Answer(kSendCode, c.status, R"({"message":"boom"})");
    scripted.Answer(kLogin, c.status, R"({"message":"boom"})");
    // Set for each case, because the one without a server leaves the app pointed at a port where
    // nobody answers.
    UseBackend(c.status == 0 ? "http://127.0.0.1:1" : scripted.Url());
    ui->Type("vln-login__phone-inner", "13800138000");
    FillCodeAndConsent();
    ui->Tap(c.button);
    Settle();
    EXPECT_EQ(Toasts(), c.toasts);
    EXPECT_EQ(ui->Text("vlnLoginCodeBtn"), "获取验证码");
    EXPECT_EQ(ActiveScene(), "Login");
  }
}

TEST_F(LoginScreen, PlaceholderLeavesOnFocusAndReturnsWhenOnlySpacesAreLeft) {
  auto* phone = ui->Find<platform::TextField>("vln-login__phone-inner");
  const std::vector<std::pair<const char*, const char*>> hints = {
      {"vln-login__phone-inner", "请输入手机号"},
      {"vln-login__code-inner", "请输入验证码"},
      {"vln-login__test-code-inner", "请输入内测码"}};
  // The hint is the field's real value, marked by a style class, so code that reads the field has
  // to tell it apart from typed text.
  for (const auto& [name, hint] : hints) {
    auto* field = ui->Find<platform::TextField>(name);
    EXPECT_EQ(field->Value(), hint);
    EXPECT_TRUE(field->HasClass("placeholder-text")) << name;
  }

  ui->Focus("vln-login__phone-inner");
  EXPECT_EQ(phone->Value(), "");
  EXPECT_FALSE(phone->HasClass("placeholder-text"));
  EXPECT_TRUE(ui->Logs().Contains("输入框获得焦点TextField vln-login__phone-inner"));

  // U+3000 is the ideographic space, so trimming must know more than ASCII blanks. Type() also
  // ends with the field losing focus, which is what brings the hint back.
  ui->Type("vln-login__phone-inner", " \u3000 ");
  EXPECT_EQ(phone->Value(), "请输入手机号");
  EXPECT_TRUE(phone->HasClass("placeholder-text"));
  EXPECT_TRUE(ui->Logs().Contains("输入框失去焦点TextField vln-login__phone-inner"));
  EXPECT_EQ(Screen().GetPhoneNumber(), "");

  ui->Type("vln-login__phone-inner", "138");
  EXPECT_EQ(phone->Value(), "138");
  EXPECT_FALSE(phone->HasClass("placeholder-text"));
}

TEST_F(LoginScreen, LoginButtonTakesTheAccentWhileAnyPhoneTextIsTyped) {
  auto* button = ui->Find<platform::Button>("vlnLoginBtn");
  EXPECT_FALSE(button->Style().Has(StyleProperty::BackgroundColor));

  // One digit is far from a valid number but is enough: the colour follows the presence of text,
  // not its validity.
  ui->Type("vln-login__phone-inner", "1");
  const auto* background = button->Style().Get(StyleProperty::BackgroundColor);
  // Get() gives null for a property that is not set inline, so this guards the dereference below.
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(std::get<StyleColor>(*background), (StyleColor{0.98f, 0.796f, 0.522f, 1}));
  EXPECT_EQ(std::get<StyleColor>(*button->Style().Get(StyleProperty::Color)), StyleColor::White());

  ui->Type("vln-login__phone-inner", "");
  // The inline values are removed rather than replaced, which lets the style sheet apply again.
  EXPECT_FALSE(button->Style().Has(StyleProperty::BackgroundColor));
  EXPECT_FALSE(button->Style().Has(StyleProperty::Color));
  // The style sheet's muted colours are back.
  EXPECT_NE(button->ResolvedStyle().backgroundColor, (StyleColor{0.98f, 0.796f, 0.522f, 1}));
}

TEST_F(LoginScreen, LinksOpenTheirPageWithoutReachingTheConsentAround) {
  auto* privacyRow = ui->Find("vln-login__privacy");
  int rowClicks = 0;
  // Both links lie inside this row, so a click that bubbled up from one of them would be counted
  // here and could switch the consent.
  privacyRow->RegisterCallback<platform::ClickEvent>([&](platform::ClickEvent&) { ++rowClicks; });

  ui->Tap("privacyLink");
  ui->Tap("agreementLink");

  EXPECT_EQ(Os().GetBrowser().Opened(),
            (std::vector<std::string>{"https://site.example/privacy-policy.html",
                                      "https://site.example/user-agreement.html"}));
  EXPECT_EQ(rowClicks, 0);
  EXPECT_FALSE(ui->Find<platform::Toggle>("privacyToggle")->Value());
}
