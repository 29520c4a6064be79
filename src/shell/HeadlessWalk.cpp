/*
 * Drives the running app from its start page to the main screen by finding elements by name,
 * typing into them or tapping them, and stepping frames until a condition holds. Run takes the
 * stages in order: the first settled scene, sign-in if that is Login, the profile if Register is
 * settled after that. A stage reports failure as false, which Run turns into exit code 1; 0 is
 * returned only once Main has settled.
 */
#include "shell/HeadlessWalk.h"

#include <chrono>
#include <ostream>
#include <random>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Time.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/UiInput.h"
#include "shell/AppRuntime.h"
#include "shell/DriverCondition.h"

namespace shell {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr std::chrono::milliseconds kNetworkWait{1};

// The prefix 139 and eight random digits make 11 in all, so two walks are unlikely to share a
// number.
std::string NewPhoneNumber() {
  std::mt19937 random{std::random_device{}()};
  std::string phone = "139";
  for (int i = 0; i < 8; ++i) {
    phone += static_cast<char>('0' + random() % 10);
  }
  return phone;
}

}  // namespace

HeadlessWalk::HeadlessWalk(AppRuntime& app, std::ostream& output) : runtime(app), out(output) {}

void HeadlessWalk::Say(const std::string& line) {
  out << "walk: " << line << std::endl;
}

// The limit becomes a frame count: 10 seconds allow at most 600 steps. The condition is asked
// before each step, so one that already holds costs no frame, and once more after the last, so
// that what the final frame changed still counts.
bool HeadlessWalk::StepUntil(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    if (done()) {
      return true;
    }
    runtime.StepFrame(platform::Time::SecondsToFrameNanos(kFrame));
    // Frames run on virtual time; while the network is busy the walk waits for it in real time,
    // woken as soon as an answer is posted (at most kNetworkWait a frame, as before).
    if (!runtime.Idle()) {
      runtime.Loop().Queue().WaitForWork(kNetworkWait);
    }
  }
  return done();
}

bool HeadlessWalk::Settled(const std::string& scene) const {
  return DriverCondition::SceneSettled(runtime, scene);
}

// A missing element and a tap that does not end in Done are reported alike. The element is looked
// up afresh on each call, so no pointer is kept across frames.
bool HeadlessWalk::Tap(const std::string& name) {
  platform::Element* element = platform::UiInput::Find(name);
  const bool done =
      element != nullptr && platform::UiInput::Tap(*element) == platform::UiActionResult::Done;
  if (!done) {
    Say("could not tap " + name);
  }
  return done;
}

bool HeadlessWalk::Type(const std::string& name, const std::string& text) {
  platform::Element* element = platform::UiInput::Find(name);
  const bool done = element != nullptr &&
                    platform::UiInput::Type(*element, text) == platform::UiActionResult::Done;
  if (!done) {
    Say("could not type into " + name);
  }
  return done;
}

bool HeadlessWalk::SignIn() {
  const std::string phone = NewPhoneNumber();
  Say("typing the phone number " + phone + " and asking for a code");
  if (!Type("vln-login__phone-inner", phone) || !Tap("vlnLoginCodeBtn")) {
    return false;
  }
  if (!StepUntil([&] { return !runtime.LatestSmsCode(phone).empty(); }, 10)) {
    Say("no code arrived from the local backend");
    return false;
  }
  const std::string code = runtime.LatestSmsCode(phone);
  Say("the local backend sent the code " + code +
      "; typing it with the invitation code "
      "COMPANION1 and agreeing to the privacy policy");
  // The result is ignored on purpose: if the toast has not shown after 5 virtual seconds, the walk
  // types the code anyway.
  StepUntil([] { return DriverCondition::ToastAlive("验证码发送成功"); }, 5);
  if (!Type("vln-login__code-inner", code) || !Type("vln-login__test-code-inner", "COMPANION1") ||
      !Tap("privacyToggle") || !Tap("vlnLoginBtn")) {
    return false;
  }
  Say("signing in");
  if (!StepUntil([&] { return Settled("Register") || Settled("Main"); }, 15)) {
    Say("sign-in did not leave the login screen");
    return false;
  }
  return true;
}

bool HeadlessWalk::CompleteProfile() {
  Say("completing the profile: nickname 小明, age 25");
  if (!Type("registerInputFieldName", "小明") || !Type("registerInputFieldAge", "25") ||
      !Tap("registerButton")) {
    return false;
  }
  return StepUntil([&] { return Settled("Main"); }, 15);
}

int HeadlessWalk::Run() {
  Say(runtime.UsesLocalBackend() ? "started the local backend at " + runtime.BackendUrl()
                                 : "using the backend at " + runtime.BackendUrl());
  Say("start page: the title animation runs for 3 seconds");
  if (!StepUntil([&] { return Settled("Login") || Settled("Register") || Settled("Main"); }, 20)) {
    Say("the app did not leave the start page");
    return 1;
  }
  const std::string first = runtime.Loop().Scenes().ActiveScene().Name();
  Say("boot decision opened \"" + first + "\"");
  if (first == "Login" && !SignIn()) {
    return 1;
  }
  // Asked anew instead of compared with `first`: Register may be where the app booted or where
  // SignIn has just led.
  if (Settled("Register") && !CompleteProfile()) {
    Say("the profile was not completed");
    return 1;
  }
  if (!Settled("Main")) {
    Say("the main screen was not reached");
    return 1;
  }
  Say("reached the main screen; signed in.");
  // A condition that never holds runs the full count, 60 more frames on the main screen.
  StepUntil([] { return false; }, 1);
  return 0;
}

}  // namespace shell
