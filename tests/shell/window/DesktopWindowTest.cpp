#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../DriverFixture.h"
#include "../PngProbe.h"
#include "VirtualDisplay.h"
#include "app/AppServices.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/os/KeyboardHandle.h"
#include "platform/os/OnScreenKeyboard.h"
#include "platform/os/OsServices.h"
#include "platform/paint/FramePainter.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UiInput.h"
#include "shell/AppRuntime.h"
#include "shell/DriverCondition.h"
#include "shell/window/DesktopWindow.h"
#include "shell/window/SpawnBrowser.h"

// Last: Xlib's macros (Status, None, Bool), which SDL_syswm.h brings in too, would rename what
// the headers above declare.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef DestroyAll
#undef Status
#undef None
#undef Bool

namespace shell::testing {
namespace {

constexpr int64_t kFrame = 1'000'000'000 / 60;

// The app in a real window on a private X server, used through SDL events only: clicks at the
// places elements are painted, text typed as the system's text input delivers it. Sound goes
// to SDL's dummy device.
class DesktopWindowTest : public DriverFixture {
 protected:
  // One X server for the suite.
  static void SetUpTestSuite() {
    KeepGlDriverLoaded();
    display = new VirtualDisplay();
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  void SetUp() override {
    if (display->Name().empty()) {
      GTEST_SKIP() << "no virtual display (Xvfb) can be started";
    }
    DriverFixture::SetUp();  // takes the desktop's DISPLAY away; the private one comes instead
    ::setenv("DISPLAY", display->Name().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Boot();
    window = std::make_unique<DesktopWindow>(*runtime);
    std::string error;
    if (!window->Open(&error)) {
      GTEST_SKIP() << "no window on the virtual display " << display->Name() << ": " << error;
    }
  }

  void TearDown() override {
    if (display->Name().empty()) {
      return;
    }
    window.reset();
    ::unsetenv("SDL_AUDIODRIVER");
    DriverFixture::TearDown();
  }

  // Frames at most as fast as real time, so that the local backend's answers arrive.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto began = std::chrono::steady_clock::now();
    for (int64_t waited = 0; waited < static_cast<int64_t>(seconds * 1e9); waited += kFrame) {
      if (done()) {
        return true;
      }
      std::this_thread::sleep_until(began + std::chrono::nanoseconds(waited + kFrame));
      if (!window->RunFrame(kFrame)) {
        return false;
      }
    }
    return done();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      window->RunFrame(kFrame);
    }
  }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // A left click at the middle of where the element is painted.
  void Click(const std::string& name) {
    platform::Element* element = platform::UiInput::Find(name);
    ASSERT_NE(element, nullptr) << name;
    const platform::UiRect r = element->WorldBound();
    const int x = static_cast<int>((r.x + r.width / 2) * window->Scale());
    const int y = static_cast<int>((r.y + r.height / 2) * window->Scale());
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    Push(move);
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event button{};
      button.type = type;
      button.button.button = SDL_BUTTON_LEFT;
      button.button.x = x;
      button.button.y = y;
      Push(button);
    }
    Frames(2);
  }

  void TypeInto(const std::string& name, const std::string& text) {
    Click(name);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    ASSERT_LT(text.size(), sizeof(typed.text.text));
    text.copy(typed.text.text, text.size());
    Push(typed);
    Frames(1);
  }

  static bool Visible(const std::string& name) {
    platform::Element* element = platform::UiInput::Find(name);
    return element != nullptr && element->VisibleInHierarchy();
  }
  uint64_t LastLog() const {
    const auto records = runtime->Logs().Records();
    return records.empty() ? 0 : records.back().seq;
  }
  bool LoggedSince(uint64_t mark, const std::string& text) const {
    for (const auto& record : runtime->Logs().RecordsSince(mark)) {
      if (record.text.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  static VirtualDisplay* display;
  std::unique_ptr<DesktopWindow> window;
};

VirtualDisplay* DesktopWindowTest::display = nullptr;

TEST_F(DesktopWindowTest, APersonSignsInAndChatsWithClicksAndTypingAndTheWindowPaintsOnlyChanges) {
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Login"); }, 20));
  Frames(5);
  EXPECT_GT(window->Presents(), 0u);
  // An unchanged screen is neither painted nor presented.
  const uint64_t paints = runtime->Painter().Paints();
  const uint64_t presents = window->Presents();
  Frames(20);
  EXPECT_EQ(runtime->Painter().Paints(), paints);
  EXPECT_EQ(window->Presents(), presents);

  const std::string phone = "13912345678";
  TypeInto("vln-login__phone-inner", phone);
  EXPECT_EQ(platform::UiInput::Text(*platform::UiInput::Find("vln-login__phone-inner")), phone);
  Click("vlnLoginCodeBtn");
  ASSERT_TRUE(RunUntil([&] { return !runtime->LatestSmsCode(phone).empty(); }, 10));
  TypeInto("vln-login__code-inner", runtime->LatestSmsCode(phone));
  TypeInto("vln-login__test-code-inner", "COMPANION1");
  Click("privacyToggle");
  Click("vlnLoginBtn");
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Register"); }, 15));
  EXPECT_GT(runtime->Painter().Paints(), paints);
  TypeInto("registerInputFieldName", "小明");
  TypeInto("registerInputFieldAge", "25");
  Click("registerButton");
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Main"); }, 15));

  // The first text chat is onboarding's: the agent greets and leaves, and the look fades over.
  Click("text_icon");
  ASSERT_TRUE(RunUntil([&] { return runtime->Logs().Contains("收到Bot退出消息"); }, 20));
  ASSERT_TRUE(RunUntil([&] { return Visible("fadeOverlay"); }, 10));
  ASSERT_TRUE(RunUntil([&] { return !Visible("fadeOverlay") && Visible("text_icon"); }, 10));

  // A text chat with the agent's voice on: typed into the field, sent with the keyboard's done.
  uint64_t mark = LastLog();
  Click("text_icon");
  ASSERT_TRUE(RunUntil([&] { return LoggedSince(mark, "获取聊天历史成功"); }, 15));
  Click("voiceSwitch");
  Click("inputField");
  ASSERT_TRUE(window->Panel().Shown());
  const std::string question = "你叫什么名字？";
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  question.copy(typed.text.text, sizeof(typed.text.text) - 1);
  Push(typed);
  Frames(1);
  EXPECT_EQ(platform::UiInput::Text(*platform::UiInput::Find("inputField")), question);
  const uint64_t heard = app::AppServices::Current().Playback().SamplesPlayed();
  mark = LastLog();
  Click(KeyboardPanel::kDoneName);
  ASSERT_TRUE(RunUntil([&] { return LoggedSince(mark, "智能体回复完成。"); }, 15));
  Frames(30);  // scrolled to the newest
  EXPECT_GT(app::AppServices::Current().Playback().SamplesPlayed(), heard) << "the reply was heard";
  EXPECT_EQ(platform::UiInput::Text(*platform::UiInput::Find("inputField")), "");
  EXPECT_FALSE(window->Panel().Shown());
  EXPECT_FALSE(platform::UiInput::Find("inputField")->IsFocused()) << "the keyboard went down";

  platform::Element* chat = platform::UiInput::Find("chatScrollView");
  ASSERT_NE(chat, nullptr);
  const auto& bubbles = chat->Children();
  ASSERT_GE(bubbles.size(), 3u);
  platform::Element& asked = *bubbles[bubbles.size() - 3];
  platform::Element& reply = *bubbles.back();
  EXPECT_EQ(platform::UiInput::Text(asked), question);
  ASSERT_TRUE(asked.HasClass("chat_self"));
  ASSERT_FALSE(reply.HasClass("chat_self"));

  // The window's own frame shows both bubbles, each on its side.
  const auto shot = folder / "window.png";
  std::string error;
  ASSERT_TRUE(runtime->Painter().WritePng(shot.string(), &error)) << error;
  const PngProbe frame(shot, runtime->Painter().Density());
  ASSERT_TRUE(frame.Ok());
  const platform::UiRect self = asked.WorldBound();
  const platform::UiRect agent = reply.WorldBound();
  EXPECT_GT(self.x, DesktopWindow::kWidth / 2);
  EXPECT_LT(agent.x, DesktopWindow::kWidth / 4);
  EXPECT_TRUE(
      PngProbe::Near(frame.At(self.x + 5, self.y + self.height / 2), {0xfa, 0xcb, 0x85}, 8));
  EXPECT_TRUE(
      PngProbe::Near(frame.At(agent.x + 5, agent.y + agent.height / 2), {255, 255, 255}, 24));
  EXPECT_TRUE(frame.AnyNear({agent.x + 12, agent.y + 8, agent.width - 24, agent.height - 16},
                            {0x33, 0x33, 0x33}, 40));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window->RunFrame(kFrame));
}

TEST_F(DesktopWindowTest, TheKeyboardPanelTakesTypingAndOnlyItsDoneKeySends) {
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Login"); }, 20));
  auto handle = app::AppServices::Current().Os().Keyboard().Open({});
  Frames(1);
  ASSERT_TRUE(window->Panel().Shown());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::string("你好a").copy(typed.text.text, sizeof(typed.text.text) - 1);
  Push(typed);
  for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = key;
    Push(down);
  }
  Frames(2);
  EXPECT_EQ(handle->Text(), "你好");
  EXPECT_TRUE(handle->Active());  // Return is no send

  Click(KeyboardPanel::kDoneName);
  EXPECT_EQ(handle->GetStatus(), platform::KeyboardHandle::Status::Done);
  EXPECT_EQ(handle->Text(), "你好");
  EXPECT_FALSE(window->Panel().Shown());
}

TEST_F(DesktopWindowTest, RoomAudioIsPlayedAndCountedAndAMissingMicrophoneGivesSilence) {
  platform::HeadlessPlayback& playback = app::AppServices::Current().Playback();
  const std::vector<int16_t> voice(960, 1000);
  playback.Play(voice.data(), voice.size());
  EXPECT_EQ(playback.SamplesPlayed(), 960u);
  // Forwarded to the device, not kept.
  EXPECT_TRUE(playback.Samples().empty());

  platform::HeadlessCapture& capture = app::AppServices::Current().Capture();
  capture.Start();
  Frames(2);
  std::vector<int16_t> heard(480, 7);
  EXPECT_EQ(capture.Read(heard.data(), heard.size()), heard.size());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 0), 480);
  capture.Stop();
}

// The window is named as the start page names the app, and its icon is on the window for the
// window manager to show: 64 x 64, transparent in the corner, opaque in the middle.
TEST_F(DesktopWindowTest, TheWindowHasTheAppsNameAndAnIcon) {
  const auto title = [] { return platform::UiInput::Find<platform::Label>("vlnStartPageTitle"); };
  ASSERT_TRUE(RunUntil([&] { return title() != nullptr; }, 10));
  EXPECT_EQ(SDL_GetWindowTitle(window->Handle()), title()->Text());

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window->Handle(), &info)) << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* x = info.info.x11.display;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, info.info.x11.window, XInternAtom(x, "_NET_WM_ICON", False), 0,
                               1 << 16, False, XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no icon";
  // Format 32 comes as longs: width, height, then ARGB pixels row by row.
  const auto* icon = reinterpret_cast<const unsigned long*>(data);
  ASSERT_EQ(count, 2 + 64 * 64u);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  const auto alpha = [&](int px, int py) { return (icon[2 + py * 64 + px] >> 24) & 0xff; };
  EXPECT_EQ(alpha(0, 0), 0u);
  EXPECT_EQ(alpha(32, 32), 0xffu);
  XFree(data);
}

// Started in a window as a person would, without XDG_RUNTIME_DIR and with whatever sound the
// machine has: the terminal shows the app's own lines (and the local backend's code), not the
// probing of the display and sound libraries; a missing device is one line.
TEST(CompanionInAWindow, TheTerminalShowsOnlyTheAppsOwnLines) {
  VirtualDisplay display;
  if (display.Name().empty()) {
    GTEST_SKIP() << "no virtual display (Xvfb) can be started";
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "window-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  // Under the leak checker the window's GL driver, unloaded when the window closes, leaves what
  // it keeps for the process unnamed (see KeepGlDriverLoaded); this test is about the terminal.
  const std::string command =
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" env -u XDG_RUNTIME_DIR -u SDL_AUDIODRIVER -u "
      "SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" +
      display.Name() + " DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder.string() + "/no-bus '" +
      COMPANION_EXECUTABLE + "' --walk --data-dir '" + folder.string() + "/data' > '" +
      folder.string() + "/out.txt' 2> '" + folder.string() + "/err.txt'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream errors(folder / "err.txt");
  int speakerLines = 0;
  int microphoneLines = 0;
  bool windowed = false;
  for (std::string line; std::getline(errors, line);) {
    // The local backend prints the code for the person to type; speexdsp says one line of its
    // own about its VAD for each agent.
    const bool known = line.starts_with("[") || line.starts_with("SMS code for ") ||
                       line.starts_with("warning: The VAD");
    EXPECT_TRUE(known) << line;
    speakerLines += line.find("no audio output device") != std::string::npos;
    microphoneLines += line.find("no microphone") != std::string::npos;
    windowed = windowed || line.find("window: first frame shown") != std::string::npos;
  }
  EXPECT_TRUE(windowed) << "the walk ran in the window";
  EXPECT_LE(speakerLines, 1);
  EXPECT_LE(microphoneLines, 1);
  std::filesystem::remove_all(folder);
}

TEST(SpawnBrowser, OnlyHttpsAddressesAreOpened) {
  SpawnBrowser browser;
  for (const char* refused : {"http://example.test/", "file:///etc/passwd", "javascript:x", ""}) {
    browser.OpenUrl(refused);
  }
  EXPECT_TRUE(browser.Opened().empty());
}

}  // namespace
}  // namespace shell::testing
