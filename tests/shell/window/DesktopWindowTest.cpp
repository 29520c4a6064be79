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
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/SkinnedModel.h"
#include "platform/graphics/Transform.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/os/KeyboardHandle.h"
#include "platform/os/OnScreenKeyboard.h"
#include "platform/os/OsServices.h"
#include "platform/paint/FramePainter.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UiInput.h"
#include "shell/AppRuntime.h"
#include "shell/DriverCondition.h"
#include "shell/window/DesktopWindow.h"
#include "shell/window/KeyboardPanel.h"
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

// Whole nanoseconds, so a frame is 16,666,666 with the fraction dropped.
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
    // This skip comes before the base SetUp, and gtest still calls TearDown, which therefore
    // repeats the same check.
    if (display->Name().empty()) {
      GTEST_SKIP() << "no virtual display (Xvfb) can be started";
    }
    DriverFixture::SetUp();  // takes the desktop's DISPLAY away; the private one comes instead
    ::setenv("DISPLAY", display->Name().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Both variables must be set by now, because SDL reads them when it starts its video and
    // audio.
    Boot();
    window = std::make_unique<DesktopWindow>(*runtime);
    std::string error;
    // By this point the base is set up, so a skip here still gets the full TearDown.
    if (!window->Open(&error)) {
      GTEST_SKIP() << "no window on the virtual display " << display->Name() << ": " << error;
    }
  }

  void TearDown() override {
    if (display->Name().empty()) {
      return;
    }
    // The window was built on the runtime, so it goes before the base takes its own things down.
    window.reset();
    ::unsetenv("SDL_AUDIODRIVER");
    DriverFixture::TearDown();
  }

  // Frames at most as fast as real time, so that the local backend's answers arrive.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto began = std::chrono::steady_clock::now();
    // Time is counted in frames, not read from the clock: 20 seconds allow about 1200 frames, and
    // slow frames stretch the real wait.
    for (int64_t waited = 0; waited < static_cast<int64_t>(seconds * 1e9); waited += kFrame) {
      if (done()) {
        return true;
      }
      // Wake-up times are reckoned from the start, so a late frame shortens the following sleeps
      // instead of delaying all later frames.
      std::this_thread::sleep_until(began + std::chrono::nanoseconds(waited + kFrame));
      // False means the window was told to close, so the condition can't be waited for any longer.
      if (!window->RunFrame(kFrame)) {
        return false;
      }
    }
    // The last frame may have met the condition after the loop's last check.
    return done();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      window->RunFrame(kFrame);
    }
  }

  // SDL copies the event, so a local one will do; 1 means queued, 0 filtered out, negative an
  // error. A failed assert leaves only this helper, and the calling test goes on.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // A left click at the middle of where the element is painted.
  void Click(const std::string& name) {
    platform::Element* element = platform::UiInput::Find(name);
    ASSERT_NE(element, nullptr) << name;
    const platform::UiRect r = element->WorldBound();
    // Bounds are in logical points and SDL events in window pixels: x 100, width 50 at scale 2
    // gives (100 + 25) × 2 = 250.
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
    // Pushing only queues the events; these frames deliver them, so callers can check the outcome
    // at once.
    Frames(2);
  }

  void TypeInto(const std::string& name, const std::string& text) {
    // The click focuses the field, which then receives the text event.
    Click(name);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The size is in UTF-8 bytes, not characters. It must stay strictly below the buffer's, so
    // that the zero from typed{} still ends the text.
    ASSERT_LT(text.size(), sizeof(typed.text.text));
    text.copy(typed.text.text, text.size());
    Push(typed);
    Frames(1);
  }

  void Key(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = key;
    down.key.keysym.mod = mod;
    Push(down);
  }
  void Text(const std::string& text) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    text.copy(typed.text.text, sizeof(typed.text.text) - 1);
    Push(typed);
  }

  // Where the character is seen on the screen, in logical pixels: its model's bounds, widened
  // for the limbs' swing as the renderer widens them, through the main camera.
  static platform::UiRect CharacterBox(float width, float height) {
    const platform::Camera* camera = platform::Camera::Main();
    for (platform::SkinnedMesh* mesh :
         platform::FrameLoop::Current().Scenes().FindComponents<platform::SkinnedMesh>()) {
      if (!mesh->IsActiveAndEnabled() || camera == nullptr) {
        continue;
      }
      const glm::mat4 world = platform::Transform::Of(mesh->GetSceneObject()).LocalToWorldMatrix();
      glm::vec3 low(-0.5f, -0.85f, -0.5f);  // the flat figure's square, about its position
      glm::vec3 high(0.5f, 0.85f, 0.5f);
      if (mesh->Model()) {
        low = mesh->Model()->boundsMin - glm::vec3(0.15f);
        high = mesh->Model()->boundsMax + glm::vec3(0.15f);
      }
      const platform::Transform& eye = platform::Transform::Of(camera->GetSceneObject());
      const float tangent = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
      float x0 = width, y0 = height, x1 = 0, y1 = 0;
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                          (corner & 4) ? high.z : low.z);
        const glm::vec3 seen =
            glm::inverse(eye.Rotation()) * (glm::vec3(world * glm::vec4(p, 1.0f)) - eye.Position());
        const float x = (seen.x / (seen.z * tangent * camera->Aspect()) + 1) * 0.5f * width;
        const float y = (1 - (seen.y / (seen.z * tangent) + 1) * 0.5f) * height;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
      return platform::UiRect{x0, y0, x1 - x0, y1 - y0};
    }
    return platform::UiRect{};
  }
  static bool Meet(const platform::UiRect& a, const platform::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  }

  static bool Visible(const std::string& name) {
    platform::Element* element = platform::UiInput::Find(name);
    // A missing element counts as not visible, so this can be polled while a scene loads.
    return element != nullptr && element->VisibleInHierarchy();
  }
  uint64_t LastLog() const {
    const auto records = runtime->Logs().Records();
    // An empty log gives 0; the result is meant as the mark for LoggedSince.
    return records.empty() ? 0 : records.back().seq;
  }
  bool LoggedSince(uint64_t mark, const std::string& text) const {
    // Starting at the mark keeps a line logged by an earlier chat from satisfying a later wait.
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

  // Text mode at the window's first size and resized: no bubble where the character stands.
  SDL_Window* shown = nullptr;  // the one window open, whichever id the suite has come to
  for (uint32_t id = 1; id < 256; ++id) {
    shown = SDL_GetWindowFromID(id) != nullptr ? SDL_GetWindowFromID(id) : shown;
  }
  ASSERT_NE(shown, nullptr);
  int first[2] = {0, 0};
  SDL_GetWindowSize(shown, &first[0], &first[1]);
  const float s = window->Scale();
  const int sizes[][2] = {{first[0], first[1]},
                          {static_cast<int>(480 * s), static_cast<int>(640 * s)},
                          {static_cast<int>(300 * s), static_cast<int>(900 * s)},
                          {static_cast<int>(720 * s), static_cast<int>(520 * s)},
                          {static_cast<int>(360 * s), static_cast<int>(400 * s)}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    SDL_SetWindowSize(shown, size[0], size[1]);
    Frames(10);
    auto* list = dynamic_cast<platform::ScrollView*>(chat);
    ASSERT_NE(list, nullptr);
    const platform::UiRect view = list->ContentViewport().WorldBound();
    const platform::Document& page = *chat->GetDocument();
    const platform::UiRect character = CharacterBox(page.Width(), page.Height());
    ASSERT_GT(character.width, 0);
    int seen = 0;
    for (const auto& bubble : chat->Children()) {
      const platform::UiRect b = bubble->WorldBound();
      const float y0 = std::max(b.y, view.y);
      const float y1 = std::min(b.y + b.height, view.y + view.height);
      if (y1 <= y0 || bubble->ResolvedStyle().opacity <= 0) {
        continue;  // scrolled or faded out of sight
      }
      ++seen;
      EXPECT_FALSE(Meet({b.x, y0, b.width, y1 - y0}, character))
          << platform::UiInput::Text(*bubble).value_or("") << " at " << b.x << "," << y0 << " "
          << b.width << "x" << y1 - y0 << "; the character at " << character.x << "," << character.y
          << " " << character.width << "x" << character.height;
    }
    if (size[1] >= first[1] * 3 / 4) {
      EXPECT_GT(seen, 0) << "some bubbles are in sight";
    }
  }
  SDL_SetWindowSize(shown, first[0], first[1]);
  Frames(10);

  // A long sentence typed in one burst (the input method's commits, many in one frame) and sent
  // with the send button: every piece arrives in order, the send button keeps its place, and the
  // keyboard goes down with the field empty.
  Click("inputField");
  ASSERT_TRUE(window->Panel().Shown());
  const std::string sentence = "今天天气真好我们去公园散步吧";
  std::string typedText;
  for (int i = 0; typedText.size() < 200 * 3; ++i) {
    const std::string piece = sentence.substr((i % 14) * 3, 3 * (1 + i % 5));
    typedText += piece;
    Text(piece);
  }
  platform::Element* send = platform::UiInput::Find("input_clear");
  ASSERT_NE(send, nullptr);
  const platform::UiRect sendBefore = send->WorldBound();
  Frames(1);
  EXPECT_EQ(platform::UiInput::Text(*platform::UiInput::Find("inputField")), typedText);
  Frames(2);
  const platform::UiRect row = platform::UiInput::Find("input_wrapper")->WorldBound();
  const platform::UiRect sendAfter = send->WorldBound();
  EXPECT_FLOAT_EQ(sendAfter.width, 60);
  EXPECT_FLOAT_EQ(sendAfter.x, sendBefore.x);
  EXPECT_GE(sendAfter.x, row.x);
  EXPECT_LE(sendAfter.x + sendAfter.width, row.x + row.width);
  const platform::UiRect sendText = send->Children().front()->WorldBound();
  EXPECT_LT(sendText.height, 24) << "one line: 发送 is not wrapped";
  const auto sendShot = folder / "send.png";
  ASSERT_TRUE(runtime->Painter().WritePng(sendShot.string(), &error)) << error;
  const PngProbe sendFrame(sendShot, runtime->Painter().Density());
  EXPECT_TRUE(PngProbe::Near(sendFrame.At(sendAfter.x + 4, sendAfter.y + sendAfter.height / 2),
                             {0xfa, 0xcb, 0x85}, 8))
      << "no text runs over the send button";
  mark = LastLog();
  Click("input_clear");
  EXPECT_TRUE(LoggedSince(mark, "Click Send!"));
  EXPECT_EQ(platform::UiInput::Text(*platform::UiInput::Find("inputField")), "");
  EXPECT_FALSE(window->Panel().Shown());
  EXPECT_FALSE(platform::UiInput::Find("inputField")->IsFocused());

  // Editing keys and the system clipboard in the field; Escape takes the keyboard down.
  Click("inputField");
  Text("你好世界");
  Key(SDLK_a, KMOD_LCTRL);
  Key(SDLK_x, KMOD_LCTRL);
  Frames(1);
  auto* field = dynamic_cast<platform::TextField*>(platform::UiInput::Find("inputField"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Value(), "");
  Key(SDLK_v, KMOD_LCTRL);
  Key(SDLK_HOME);
  Key(SDLK_RIGHT, KMOD_LSHIFT);
  Key(SDLK_c, KMOD_LCTRL);
  Key(SDLK_END);
  Key(SDLK_v, KMOD_LCTRL);
  Key(SDLK_LEFT);
  Text("的");
  Frames(1);
  EXPECT_EQ(field->Value(), "你好世界的你");
  Key(SDLK_ESCAPE);
  Frames(2);
  EXPECT_FALSE(window->Panel().Shown());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window->RunFrame(kFrame));
}

TEST_F(DesktopWindowTest, TheConsentShowsItsBoxTickedAndTabMovesBetweenTheFields) {
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Login"); }, 20));
  Frames(5);
  platform::Element* toggle = platform::UiInput::Find("privacyToggle");
  ASSERT_NE(toggle, nullptr);
  platform::Element* box = toggle->Children().front().get();
  ASSERT_TRUE(box->HasClass("toggle__box"));
  const auto shoot = [&](const std::string& name) {
    const auto path = folder / name;
    std::string error;
    EXPECT_TRUE(runtime->Painter().WritePng(path.string(), &error)) << error;
    return std::make_unique<PngProbe>(path, runtime->Painter().Density());
  };
  const platform::UiRect b = box->WorldBound();
  ASSERT_GE(b.width, 12);
  const auto unchecked = shoot("unchecked.png");
  // The empty box: its border, unlike the page behind, and white within.
  EXPECT_TRUE(
      PngProbe::Near(unchecked->At(b.x + b.width / 2, b.y + b.height / 2), {255, 255, 255}, 8));
  EXPECT_FALSE(PngProbe::Near(unchecked->At(b.x + 0.5f, b.y + b.height / 2),
                              unchecked->At(b.x - 3, b.y + b.height / 2), 8));
  Click("privacyToggle");
  Frames(2);
  EXPECT_TRUE(dynamic_cast<platform::Toggle&>(*toggle).Value());
  const auto checked = shoot("checked.png");
  EXPECT_TRUE(PngProbe::Near(checked->At(b.x + 2, b.y + 2), {0xfa, 0xcb, 0x85}, 8));
  EXPECT_TRUE(checked->AnyNear({b.x + 2, b.y + 2, b.width - 4, b.height - 4}, {255, 255, 255}, 40))
      << "the tick";

  // Tab and Shift+Tab go round the screen's fields in order.
  Click("vln-login__phone-inner");
  std::vector<std::string> visited;
  for (const uint16_t mod : {KMOD_NONE, KMOD_NONE, KMOD_NONE, KMOD_LSHIFT}) {
    Key(SDLK_TAB, mod);
    Frames(1);
    platform::Element* focused = nullptr;
    for (const char* name :
         {"vln-login__phone-inner", "vln-login__code-inner", "vln-login__test-code-inner"}) {
      focused =
          platform::UiInput::Find(name)->IsFocused() ? platform::UiInput::Find(name) : focused;
    }
    visited.push_back(focused != nullptr ? focused->Name() : "");
  }
  EXPECT_EQ(visited,
            (std::vector<std::string>{"vln-login__code-inner", "vln-login__test-code-inner",
                                      "vln-login__phone-inner", "vln-login__test-code-inner"}));
}

TEST_F(DesktopWindowTest, TheKeyboardPanelTakesTypingAndOnlyItsDoneKeySends) {
  ASSERT_TRUE(RunUntil([&] { return DriverCondition::SceneSettled(*runtime, "Login"); }, 20));
  // Opened through the system service without any field, so the handle alone shows what the panel
  // took in.
  auto handle = app::AppServices::Current().Os().Keyboard().Open({});
  Frames(1);
  ASSERT_TRUE(window->Panel().Shown());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::string("你好a").copy(typed.text.text, sizeof(typed.text.text) - 1);
  Push(typed);
  // Queued after the text and handled in order: backspace removes the "a", and neither Return key
  // may change or send what is left.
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
  // Filled with 7 beforehand, so the zeros counted below must have been written by Read.
  std::vector<int16_t> heard(480, 7);
  // Even without a microphone the full count is delivered, not a short read.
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
  // Plain http, a local file, a script and empty text: none starts with https, so Opened() must
  // stay empty.
  for (const char* refused : {"http://example.test/", "file:///etc/passwd", "javascript:x", ""}) {
    browser.OpenUrl(refused);
  }
  EXPECT_TRUE(browser.Opened().empty());
}

}  // namespace
}  // namespace shell::testing
