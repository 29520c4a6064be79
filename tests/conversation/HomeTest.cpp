/*
 * Drives the main screen through its voice and text conversations and checks what it shows, holds
 * and logs, including when connecting fails, the room is lost or the user leaves midway. Most
 * tests script the backend, open the screen, tap, step until the conversation runs or has ended,
 * and then compare the whole screen with one of three settled modes through ExpectMode. Frame
 * counts matter: a frame is 1/60 s, and a tap takes a frame of its own. Log texts serve as
 * evidence of which path the code took, so changing a message in the app can break a test here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/ChangeOnboarding.h"
#include "character/ChatModeOnboardSwitcher.h"
#include "character/ChatModeSwitcher.h"
#include "conversation/HomeFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/graphics/Transform.h"
#include "platform/net/HttpClient.h"
#include "platform/os/AssetPaths.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/UIDocument.h"

namespace {

using Json = nlohmann::json;

// The settled states only; a change under way, such as the panel opening, matches none of them.
enum class Mode { Idle, VoiceActive, TextActive };

const char* Name(Mode mode) {
  switch (mode) {
    case Mode::Idle:
      return "idle";
    case Mode::VoiceActive:
      return "voice";
    case Mode::TextActive:
      return "text";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

// Adds the whole-screen checks to the fixture. They expect a settled screen, so callers step past
// the transitions first.
class HomeScreen : public HomeFixture {
 protected:
  // What the screen shows, holds and does in each settled mode.
  void ExpectMode(Mode mode) {
    SCOPED_TRACE(Name(mode));
    struct Look {
      std::vector<const char*> shown;
      std::vector<const char*> hidden;
    };
    // The icon of the other mode stays visible in a conversation: text_icon in voice mode,
    // mic_switch in text mode. The loading icons must be gone in all three.
    const Look look =
        mode == Mode::Idle ? Look{{"setting", "text_icon", "mic_switch"},
                                  {"input_wrapper", "chatScrollView", "exitTextChat", "voiceSwitch",
                                   "loading_icon", "textIconLoad"}}
        : mode == Mode::VoiceActive
            ? Look{{"voice_icon", "voice_clear", "text_icon"},
                   {"setting", "mic_switch", "loading_icon", "input_wrapper"}}
            : Look{{"input_wrapper", "chatScrollView", "voiceSwitch", "exitTextChat", "mic_switch"},
                   {"setting", "text_icon", "textIconLoad", "loading_icon"}};
    for (const char* name : look.shown) {
      EXPECT_TRUE(Shown(name)) << name << " hidden";
    }
    for (const char* name : look.hidden) {
      EXPECT_FALSE(Shown(name)) << name << " shown";
    }
    platform::Element* panel = ui->Find("voice_wrapper");
    const bool voice = mode == Mode::VoiceActive;
    EXPECT_EQ(panel->ResolvedStyle().opacity, voice ? 1.0f : 0.0f);
    // Opacity alone is not enough: the picking mode has to follow the panel as well, or a
    // transparent panel would still be set to take taps.
    EXPECT_EQ(panel->GetPickingMode() == platform::PickingMode::Position, voice);
    if (voice) {
      // An open panel takes 38% of its parent's width, so 380 in a parent 1000 wide, with half a
      // unit allowed for layout rounding.
      EXPECT_NEAR(panel->LayoutRect().width, 0.38f * panel->Parent()->LayoutRect().width, 0.5f);
    } else {
      EXPECT_EQ(panel->LayoutRect().width, 0.0f);
    }
    EXPECT_EQ(home->isVoiceMode, voice);
    EXPECT_EQ(home->isTextMode, mode == Mode::TextActive);
    EXPECT_EQ(ui->Find("mic_switch")->HasClass("voice_switch--decrease"), mode == Mode::TextActive);
    EXPECT_FALSE(home->IsSettling());
    // The idle check ends here because the remaining checks go through the engine and room, which
    // are null when idle.
    if (mode == Mode::Idle) {
      EXPECT_EQ(home->rtcEngine, nullptr);
      EXPECT_EQ(home->rtcRoom, nullptr);
      // Asks the engine class itself as well, which would reveal an engine that outlived Home's
      // own pointer.
      EXPECT_EQ(platform::rtc::Engine::Current(), nullptr);
      EXPECT_EQ(ui->Services().Os().Display().GetSleepTimeout(),
                platform::SleepTimeout::SystemSetting);
      return;
    }
    ASSERT_NE(home->rtcEngine, nullptr);
    ASSERT_NE(home->rtcRoom, nullptr);
    EXPECT_TRUE(home->rtcRoom->IsJoined());
    // The room stays joined in both modes. Voice captures and plays the agent; text does neither.
    EXPECT_EQ(home->rtcEngine->Capturing(), voice);
    EXPECT_EQ(home->rtcRoom->AudioPaused(), !voice);
    EXPECT_EQ(ui->Services().Os().Display().GetSleepTimeout(), platform::SleepTimeout::Never);
    if (mode == Mode::TextActive) {
      // Text mode starts with the agent's voice off, so this check fits the mode as entered, not
      // after a tap on voiceSwitch.
      EXPECT_TRUE(home->isVoiceDisable);
      EXPECT_FALSE(ui->Find("voiceSwitch")->HasClass("voice_switch--open"));
    }
  }

  // Idle looks at Home's state and not at styles, so 15 more frames, 0.25 s, let the closing
  // transitions run out. A failed ASSERT returns from this helper alone; the calling test goes on.
  void Leave(const char* button) {
    ui->Tap(button);
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    Settle(15);
  }

  // The character once its move has ended: the size and place of the screen's mode.
  void ExpectCharacterFollowsTheMode() {
    const app::ChatModeSwitcher& layout = *home->chatModeSwitcher;
    const platform::Transform& figure = platform::Transform::Of(layout.GetSceneObject());
    const bool text = home->isTextMode;
    EXPECT_FALSE(layout.isTransitioning);
    EXPECT_EQ(layout.isTextMode, text);
    EXPECT_EQ(figure.LocalScale(), text ? layout.originalScale * 0.5f : layout.originalScale);
    EXPECT_EQ(figure.Position(), text ? layout.targetLeftPointPos : layout.originalPosition);
  }
};

// Also covers the microphone request, the stacking order that keeps buttons tappable, and style
// sheets that load without warnings.
TEST_F(HomeScreen, StartsIdleWithTheDocumentsLooks) {
  OpenMain();
  ExpectMode(Mode::Idle);
  EXPECT_FALSE(Shown("guideIcon"));
  // Not granted on a first launch: asked for, once.
  EXPECT_FALSE(ui->Logs().Contains("麦克风权限已授权"));
  EXPECT_EQ(ui->Services().Os().Microphone().RequestCount(), 1);
  EXPECT_TRUE(ui->Logs().Contains("切换onboarding False"));
  EXPECT_EQ(home->userId, kUserId);
  EXPECT_EQ(home->accessToken, kAccessToken);
  // Brought to the front of their row; the fade overlay covers everything.
  for (const char* name : {"voiceSwitch", "exitTextChat"}) {
    platform::Element* element = ui->Find(name);
    // The element must be one of the last two children: with five in the row, index 3 or 4 passes
    // and 2 fails. Both buttons are moved to the end, so neither can be required to be the very
    // last.
    EXPECT_GE(element->IndexInParent() + 2, element->Parent()->HierarchyChildren().size()) << name;
  }
  auto* page = ui->Loop().Scenes().FindComponent<platform::UIDocument>();
  EXPECT_EQ(page->RootElement().HierarchyChildren().back(), home->fadeOverlay);
  EXPECT_FALSE(home->fadeOverlay->VisibleInHierarchy());
  for (const auto& sheet : page->GetDocument().StyleSheets()) {
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(sheet->Warnings().empty()) << sheet->Warnings().front();
  }
}

TEST_F(HomeScreen, AGrantedMicrophoneIsLoggedAndNotAskedFor) {
  // Granted before the screen opens, since opening is when the permission is looked at.
  ui->Services().Os().Microphone().SetGranted(true);
  OpenMain();
  EXPECT_TRUE(ui->Logs().Contains("麦克风权限已授权"));
  EXPECT_EQ(ui->Services().Os().Microphone().RequestCount(), 0);
}

TEST_F(HomeScreen, ModesFollowOneAnotherOverTheSameRoomAndEndIdle) {
  // The agent is sent in here because the test reads the mode announcements from its side of the
  // room.
  AnswerJoined(R"({"code":200})", true);
  OpenMain();
  StartVoice();
  ExpectMode(Mode::VoiceActive);
  // Without an agent in the room the later wait for its messages could only time out.
  ASSERT_TRUE(agentJoined);

  ui->Tap("text_icon");
  // Active alone could already hold for the voice conversation being left, so the wanted mode is
  // part of the condition.
  ASSERT_TRUE(StepUntil([&] { return Active() && home->isTextMode; }));
  Settle(15);
  ExpectMode(Mode::TextActive);

  ui->Tap("mic_switch");
  ASSERT_TRUE(StepUntil([&] { return Active() && home->isVoiceMode; }));
  ExpectMode(Mode::VoiceActive);
  EXPECT_EQ(Count("/api/rtc/create_connection"), 1u) << "the switches keep the room";
  // The agent heard the modes announced in order.
  const std::vector<std::string> modes = {R"({"msg_type":"chat_form","content":"audio"})",
                                          R"({"msg_type":"chat_form","content":"text"})",
                                          R"({"msg_type":"chat_form","content":"audio"})"};
  // The messages come over the network, so the test waits for three. Comparing the full list
  // afterwards also catches one too many.
  ASSERT_TRUE(StepUntil([&] { return AgentHeard().size() >= modes.size(); }));
  EXPECT_EQ(AgentHeard(), modes);

  Leave("voice_clear");
  ExpectMode(Mode::Idle);

  // Starting from idle again needs a new grant, which is why the count below rises to two.
  StartText();
  Settle(15);
  ExpectMode(Mode::TextActive);
  Leave("exitTextChat");
  ExpectMode(Mode::Idle);
  EXPECT_EQ(Count("/api/rtc/create_connection"), 2u) << "a leave ends the connection";
  EXPECT_FALSE(home->chatModeSwitcher->isTextMode);
}

// Follows the order in which a switch turns capture and playback off and on. Going to text takes
// effect with the tap; going to voice waits, and both come on together.
TEST_F(HomeScreen, SwitchingModesOverAHeldRoomTimesTheCaptureAndTheAgentsVoice) {
  OpenMain();
  StartVoice();
  EXPECT_TRUE(home->rtcEngine->Capturing());

  ui->Tap("text_icon");
  EXPECT_FALSE(home->rtcEngine->Capturing()) << "off at once";
  EXPECT_TRUE(home->rtcRoom->AudioPaused());
  EXPECT_TRUE(home->isMicDisable);
  EXPECT_TRUE(ui->Find("voice_icon")->HasClass("voice_icon--disabled"));
  EXPECT_TRUE(ui->Logs().Contains("RTC连接已存在"));
  // Lets the switch finish, since a mode tap during a change brings up a toast and nothing else.
  ui->StepSeconds(0.5);

  // The agent's voice switch in text mode.
  ui->Tap("voiceSwitch");
  // Opening the agent's voice resumes the room's audio without touching the mode.
  EXPECT_FALSE(home->rtcRoom->AudioPaused());
  EXPECT_TRUE(ui->Find("voiceSwitch")->HasClass("voice_switch--open"));
  ui->Tap("voiceSwitch");
  EXPECT_TRUE(home->rtcRoom->AudioPaused());

  ui->Tap("mic_switch");
  EXPECT_TRUE(ui->Logs().Contains("RTC连接已存在，直接启动音频采集"));
  ui->Step(17);  // 0.283 s
  EXPECT_FALSE(home->rtcEngine->Capturing());
  EXPECT_TRUE(home->rtcRoom->AudioPaused());
  // Two more frames make 19, about 0.317 s, just past the 0.3 s delay.
  ui->Step(2);
  EXPECT_TRUE(home->rtcEngine->Capturing()) << "on 0.3 s after the tap";
  EXPECT_FALSE(home->rtcRoom->AudioPaused());
  EXPECT_TRUE(ui->Logs().Contains("音频采集启动完成"));
  EXPECT_EQ(Count("/api/rtc/create_connection"), 1u);

  // The microphone switch touches the capture only.
  ui->Tap("voice_icon");
  EXPECT_FALSE(home->rtcEngine->Capturing());
  EXPECT_TRUE(ui->Find("voice_icon")->HasClass("voice_icon--disabled"));
  // The agent is still heard while the user's own microphone is off.
  EXPECT_FALSE(home->rtcRoom->AudioPaused());
  ui->Tap("voice_icon");
  EXPECT_TRUE(home->rtcEngine->Capturing());
  EXPECT_FALSE(ui->Find("voice_icon")->HasClass("voice_icon--disabled"));
}

TEST_F(HomeScreen, TheVoicePanelOpensOverAFifthOfASecond) {
  OpenMain();
  platform::Element* panel = ui->Find("voice_wrapper");
  const float full = 0.38f * panel->Parent()->LayoutRect().width;
  ui->Tap("mic_switch");
  // Six frames are half of the 0.2 s opening. The 10% and 90% bounds leave room for the shape of
  // the easing.
  ui->Step(5);  // 0.1 s, with the tap's own step
  EXPECT_GT(panel->LayoutRect().width, 0.1f * full);
  EXPECT_LT(panel->LayoutRect().width, 0.9f * full);
  EXPECT_GT(panel->ResolvedStyle().opacity, 0.1f);
  EXPECT_LT(panel->ResolvedStyle().opacity, 0.9f);
  EXPECT_FALSE(home->isVoiceMode) << "voice mode begins once the panel is open";
  // Now 13 frames, about 0.217 s, have passed and the panel must be fully open.
  ui->Step(7);
  EXPECT_NEAR(panel->LayoutRect().width, full, 0.5f);
  EXPECT_EQ(panel->ResolvedStyle().opacity, 1.0f);
  EXPECT_TRUE(home->isVoiceMode);
}

// Whatever the taps and exits and however close together, once everything has settled the
// character has the size and place of the mode the screen is in.
TEST_F(HomeScreen, TheCharacterEndsInTheLayoutOfTheModeWhateverTheTiming) {
  // The frames are stepped after the action, so 0 puts the next action right behind it.
  struct Action {
    const char* what;  // a button, "joined" (wait for the conversation) or "bot_exit"
    int framesAfter;
  };
  struct Case {
    const char* what;
    std::vector<Action> actions;
    Mode end;
  };
  // The gaps are chosen to land in the middle of a change. Three frames after a join are 0.05 s,
  // when the character may still be moving. In the last case 20 frames follow the microphone tap,
  // about 0.33 s, which outlasts the 0.3 s capture delay, so the final text tap is accepted
  // instead of answered with a toast.
  const std::vector<Case> cases = {
      {"text exit 3 frames after the join",
       {{"text_icon", 0}, {"joined", 3}, {"exitTextChat", 0}},
       Mode::Idle},
      {"text exit in the frame of the join",
       {{"text_icon", 0}, {"joined", 0}, {"exitTextChat", 0}},
       Mode::Idle},
      {"voice, text and exit within 2 frames",
       {{"mic_switch", 0}, {"joined", 0}, {"text_icon", 2}, {"exitTextChat", 0}},
       Mode::Idle},
      {"mic 3 frames after a text join",
       {{"text_icon", 0}, {"joined", 3}, {"mic_switch", 0}},
       Mode::VoiceActive},
      {"the agent ends the chat 2 frames after a text join",
       {{"text_icon", 0}, {"joined", 2}, {"bot_exit", 0}},
       Mode::Idle},
      {"text, voice at 3 frames, text again",
       {{"text_icon", 0}, {"joined", 3}, {"mic_switch", 20}, {"text_icon", 0}},
       Mode::TextActive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Relaunching invalidates the old home pointer; OpenMain looks it up again.
    ui->Relaunch();  // each case from a fresh screen and character
    OpenMain();
    for (const Action& action : c.actions) {
      const std::string what = action.what;
      if (what == "joined") {
        ASSERT_TRUE(StepUntil([&] { return Active(); }));
      } else if (what == "bot_exit") {
        // Handed to Home directly instead of through the room, so it lands in the chosen frame
        // without network delay.
        home->HandleAgentReply("room-7", "bot", R"({"msg_type":"bot_exit"})");
      } else {
        ui->Tap(what);
      }
      ui->Step(action.framesAfter);
    }
    // Neither Idle nor Active looks at the character, so the end of its move is waited for
    // separately.
    ASSERT_TRUE(StepUntil([&] {
      return (c.end == Mode::Idle ? Idle() : Active()) && !home->chatModeSwitcher->isTransitioning;
    }));
    Settle(15);
    ExpectMode(c.end);
    ExpectCharacterFollowsTheMode();
    // Cases that end in a conversation are left too, which checks the way back to the original
    // size and place.
    if (c.end != Mode::Idle) {
      Leave(c.end == Mode::VoiceActive ? "voice_clear" : "exitTextChat");
      ExpectCharacterFollowsTheMode();
    }
  }
}

TEST_F(HomeScreen, AModeTapWhileAChangeSettlesOnlyShowsTheLoadingToast) {
  OpenMain();
  ui->Tap("mic_switch");
  // With the tap's own frame this is 4/60 s, about 0.07 s into the 0.2 s opening.
  ui->Step(3);  // the panel is opening
  ui->Tap("text_icon");
  EXPECT_TRUE(Toasted(app::Home::kLoadingToast));
  EXPECT_FALSE(home->isTextMode);
  ASSERT_TRUE(StepUntil([&] { return Active(); }));
  // The refused tap must not have asked for a second room.
  EXPECT_EQ(Count("/api/rtc/create_connection"), 1u);

  ui->Tap("text_icon");
  ui->StepSeconds(0.5);
  ui->Tap("mic_switch");
  // Counting the taps' own frames, the first text tap comes after 6 frames, 0.1 s, with the panel
  // half open. The second comes after 16, about 0.27 s, when the panel is open but the 0.3 s
  // capture delay is still running.
  for (const int frames : {5, 9}) {  // the panel opening, then the wait for the capture
    ui->Step(frames);
    const size_t toasts = app::ToastUIToolkit::Instance->AliveTexts().size();
    ui->Tap("text_icon");
    // Toasts are counted because an earlier one with the same text may still be up and would
    // satisfy Toasted.
    EXPECT_EQ(app::ToastUIToolkit::Instance->AliveTexts().size(), toasts + 1) << frames;
    EXPECT_FALSE(home->isTextMode) << frames;
  }
  Settle(10);
  ExpectMode(Mode::VoiceActive);
}

// Every failure of the connect flow ends in the same place: idle, "连接失败", nothing held, and
// the next tap starts afresh.
TEST_F(HomeScreen, EachConnectFailureEndsIdleWithNothingHeld) {
  struct Case {
    const char* what;
    std::function<void()> script;
    const char* logged;
  };
  // Declared outside the cases because a script fills it and the loop empties it after the checks
  // that need it.
  std::unique_ptr<platform::rtc::Engine> squatter;
  // The scripts break the flow at successive stages: the request, its parsing, the engine, the
  // join. The logged text tells which stage was reached.
  const std::vector<Case> cases = {
      {"parameters answered 500",
       [this] { AnswerParameters(500, R"({"message":"rtc_token broke"})"); },
       "网络请求失败: HTTP 500"},
      {"parameters without data", [this] { AnswerParameters(200, R"({"success":true})"); },
       "API响应格式错误或请求失败"},
      {"negative room user id",
       [this] {
         // Numeric ids are accepted elsewhere, but a negative one has to be treated like a
         // malformed answer.
         AnswerParameters(200, R"({"success":true,"data":{"app_id":"a","room_id":"r",)"
                               R"("user_id":-7,"rtc_token":"t","rtc_token_expire_time":1}})");
       },
       "API响应格式错误或请求失败"},
      {"engine refused",
       [&squatter] {
         // Holds the engine first, so the one Home tries to create is refused with -1.
         squatter = std::make_unique<platform::rtc::Engine>();
         ASSERT_EQ(squatter->Create("other", {}), 0);
       },
       "创建RTC引擎失败，错误码: -1"},
      {"join refused",
       [this] {
         // The token is signed for room-9 while the answer names room-7, so the room service turns
         // the join down.
         const Json data = {{"app_id", kApp},
                            {"room_id", "room-7"},
                            {"user_id", "7"},
                            {"rtc_token", Token("room-9", "7")},
                            {"rtc_token_expire_time", 1}};
         AnswerParameters(200, Json{{"success", true}, {"data", data}}.dump());
       },
       "加入房间失败，错误码: -2"},
  };
  OpenMain();
  for (const bool voice : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (voice ? " (voice)" : " (text)"));
      c.script();
      // Taken before the tap, so the later check of one more request also rules out a silent
      // retry.
      const size_t requests = Count("/api/rtc/create_connection");
      ui->Tap(voice ? "mic_switch" : "text_icon");
      // The lambda gathers the log for the failure message and runs only if the wait fails.
      ASSERT_TRUE(StepUntil([&] { return Toasted("连接失败") && Idle(); })) << [&] {
        std::string lines;
        for (const auto& record : ui->Logs().Records()) {
          lines += record.text + "\n";
        }
        return lines;
      }();
      Settle(15);
      EXPECT_TRUE(ui->Logs().Contains(c.logged));
      EXPECT_TRUE(ui->Logs().Contains("RTC参数获取失败: "));
      // Has to go before ExpectMode, which requires that no engine exists at all.
      squatter.reset();
      ExpectMode(Mode::Idle);
      EXPECT_TRUE(home->currentRoomId.empty());
      EXPECT_EQ(Count("/api/rtc/create_connection"), requests + 1);
      // The next case needs a clean start: the default grant for scripts that leave it alone, an
      // empty log so old lines cannot match, and no leftover toast that Toasted would find.
      GrantRoom("room-7", "7");
      ui->Logs().Clear();
      ui->StepSeconds(3.5);  // the toast goes
    }
  }
  // A failed join held nothing: the next tap connects afresh.
  StartVoice();
  ExpectMode(Mode::VoiceActive);
}

TEST_F(HomeScreen, ClearWhileTheBackendIsToldStopsTheNotificationAndLeaves) {
  // Parks the flow between joining the room and hearing back from the backend, the window in which
  // clear is tapped.
  HoldJoinedAnswer(true);
  OpenMain();
  ui->Tap("mic_switch");
  ASSERT_TRUE(StepUntil([&] { return home->currentNotifyRoutine.IsRunning(); }));
  // The service's own view confirms that the app is in the room before it is made to leave.
  ASSERT_TRUE(StepUntil([&] { return rooms.PeerCount("room-7") == 1; }));
  ui->Tap("voice_clear");
  EXPECT_TRUE(ui->Logs().Contains("已取消正在进行的通知中台请求"));
  EXPECT_TRUE(ui->Logs().Contains("已停止音频采集"));
  EXPECT_FALSE(home->currentNotifyRoutine);
  // Lets the parked handler answer after all; the checks below show that the answer is ignored.
  HoldJoinedAnswer(false);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle(20);
  ExpectMode(Mode::Idle);
  EXPECT_TRUE(ui->Logs().Contains("已离开房间: room-7"));
  EXPECT_FALSE(ui->Logs().Contains("已启动音频采集"));
  EXPECT_FALSE(ui->Logs().Contains("成功通知中台加入房间"));
  // Leaving on purpose is not a failure, so no such toast may appear.
  EXPECT_FALSE(Toasted("连接失败"));
  EXPECT_FALSE(home->isLeavingRoom);
}

// The room lost while the backend is told of the join: the notification goes with the rest of
// the connect flow, so its late answer neither opens the conversation nor keeps the display awake.
class HomeScreenLostWhileTold : public HomeScreen, public ::testing::WithParamInterface<bool> {};

// Runs once for voice and once for text, since the two start different things after a successful
// notification: capture, and loading the history.
TEST_P(HomeScreenLostWhileTold, TheLateAnswerChangesNothing) {
  const bool voice = GetParam();
  HoldJoinedAnswer(true);
  OpenMain();
  ui->Tap(voice ? "mic_switch" : "text_icon");
  ASSERT_TRUE(StepUntil(
      [&] { return home->currentNotifyRoutine.IsRunning() && rooms.PeerCount("room-7") == 1; }));
  // Stopping the service drops the app from the room without any tap. The hold stays on, so the
  // notification is still unanswered at that point.
  rooms.Stop();
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("已离开房间: room-7"); }));
  EXPECT_FALSE(home->currentNotifyRoutine.IsRunning());
  HoldJoinedAnswer(false);
  // Waiting until no request is in flight makes sure the late answer has really arrived; otherwise
  // the checks below could pass too early.
  ASSERT_TRUE(StepUntil([&] { return ui->Services().Http().InFlight() == 0 && Idle(); }));
  Settle(20);
  ExpectMode(Mode::Idle);
  EXPECT_FALSE(ui->Logs().Contains("成功通知中台加入房间"));
  EXPECT_EQ(Count("/api/user/recent_messages"), 0u) << "no history for an idle screen";
  EXPECT_FALSE(ui->Logs().Contains("已启动音频采集"));
}

// Bool supplies false and true, and the lambda turns them into the readable test names Text and
// Voice.
INSTANTIATE_TEST_SUITE_P(BothModes, HomeScreenLostWhileTold, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Voice" : "Text";
                         });

TEST_F(HomeScreen, TheAgentFailingToJoinLeavesWithoutAudio) {
  // The HTTP status is 200 here and the refusal sits in the body's code, unlike the 503 test
  // below. The token is planted to see whether logging the answer masks it.
  AnswerJoined(R"({"code":500,"message":"机器人忙","rtc_token":"secret-room-token-x1"})");
  OpenMain();
  ui->Tap("mic_switch");
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("AI机器人加入房间失败"); }));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle(20);
  ExpectMode(Mode::Idle);
  EXPECT_TRUE(ui->Logs().Contains("AI机器人加入房间失败 - 错误码: 500, 消息: 机器人忙"));
  EXPECT_TRUE(ui->Logs().Contains(R"("rtc_token":"***")")) << "the answer is logged masked";
  EXPECT_FALSE(ui->Logs().Contains("secret-room-token-x1"));
  EXPECT_FALSE(ui->Logs().Contains("已启动音频采集"));
  EXPECT_FALSE(ui->Logs().Contains("网络请求完成时发现正在退出房间"));
  // The connection itself worked, so the connect-failure toast would be wrong.
  EXPECT_FALSE(Toasted("连接失败"));
}

TEST_F(HomeScreen, ANotificationThatFailsLeavesAndAnUnreadableOneCountsAsSuccess) {
  // Here the HTTP request itself fails with 503, whatever its body says.
  AnswerJoined(R"({"message":"down"})", false, 503);
  OpenMain();
  ui->Tap("mic_switch");
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("通知中台加入房间失败"); }));
  EXPECT_TRUE(ui->Logs().Contains("通知中台加入房间失败 - 错误: HTTP 503"));
  EXPECT_TRUE(ui->Logs().Contains("响应码: 503"));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle(15);
  ExpectMode(Mode::Idle);

  // Not JSON, but the status is still 200: the app logs the parse failure and carries on as
  // joined.
  AnswerJoined("<html>ok</html>");
  StartVoice();
  EXPECT_TRUE(ui->Logs().Contains("解析响应JSON失败: "));
  ExpectMode(Mode::VoiceActive);
}

TEST_F(HomeScreen, NumbersAsRoomAndUserIdsAreUsedAsTheirDecimalText) {
  // The ids are sent as the JSON numbers 9001 and 70. The room user 70 also differs from the
  // signed-in user 7, so mixing up the two would show.
  GrantRoom("9001", "70", true);
  OpenMain();
  StartVoice();
  EXPECT_EQ(home->currentRoomId, "9001");
  EXPECT_EQ(home->rtcRoom->UserId(), "70");
  const auto notices = backend.Requests();
  // The notification is either the last request or the one before it, if another request has
  // followed. With joined_room and then one more, the body at size - 2 is used. There are at least
  // two requests by now, the grant and the notification.
  const Json sent = Json::parse(notices.back().path.rfind("/api/user/joined_room", 0) == 0
                                    ? notices.back().body
                                    : notices[notices.size() - 2].body);
  EXPECT_EQ(sent["uid"], "70");
  EXPECT_EQ(sent["room_id"], "9001");
  // False because OpenMain signs the user in with onboarding set to 1.
  EXPECT_EQ(sent["onboarding"], false);
  EXPECT_TRUE(ui->Logs().Contains("开始请求RTC参数... UID:7"));
  EXPECT_TRUE(ui->Logs().Contains("解析成功 - AppID: app-home, RoomID: 9001, UserID: 70"));
  EXPECT_FALSE(ui->Logs().Contains(kAccessToken));
}

TEST_F(HomeScreen, TheHeldRoomIsReusedWithoutASecondSubscription) {
  OpenMain();
  StartVoice();
  const auto room = home->rtcRoom;
  // Runs the join step again for the room already held, where it should skip creation and keep the
  // same room.
  home->StartRoutine(home->JoinRTCRoomWithToken(Token("room-7", "7"), "room-7", "7"));
  EXPECT_TRUE(ui->Logs().Contains("房间已存在，房间ID: room-7，跳过创建步骤"));
  ASSERT_TRUE(StepUntil([&] { return !home->currentNotifyRoutine; }));
  EXPECT_EQ(home->rtcRoom, room);
  ASSERT_TRUE(StepUntil([&] { return rooms.PeerCount("room-7") == 1; }));
  // Inject returns how many peers were reached; 1 means the app is in the room once.
  EXPECT_EQ(rooms.Inject("room-7", "bot", "hello"), 1u);
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("收到房间内广播消息 hello"); }));
  // Gives a second copy time to show up. Two subscriptions would log the one message twice.
  Settle(10);
  EXPECT_EQ(ui->Logs().Count("收到房间内广播消息 hello"), 1u);
}

TEST_F(HomeScreen, MovingToAnotherRoomDropsTheOldOneAndItsEvents) {
  OpenMain();
  StartVoice();
  // Kept aside so the old room can still be asked whether it was destroyed after Home has moved
  // on.
  const auto old = home->rtcRoom;
  // The token is signed for room-8, as the service checks it against the room being joined.
  home->StartRoutine(home->JoinRTCRoomWithToken(Token("room-8", "7"), "room-8", "7"));
  EXPECT_TRUE(ui->Logs().Contains("清理旧房间: room-7，准备创建新房间: room-8"));
  EXPECT_TRUE(old->IsDestroyed());
  ASSERT_TRUE(StepUntil([&] { return !home->currentNotifyRoutine; }));
  // Time for a late leave event of the old room, which must not be taken for the new one.
  Settle(10);
  EXPECT_EQ(home->currentRoomId, "room-8");
  ASSERT_NE(home->rtcRoom, nullptr);
  EXPECT_TRUE(home->rtcRoom->IsJoined()) << "the old room's leave did not tear the new one down";
  EXPECT_TRUE(home->isVoiceMode);
}

TEST_F(HomeScreen, ALeaveBeforeTheJoinEndsTheConnectFlowAtOnce) {
  // With the parameters unanswered there is no room yet, so leaving cannot wait for a left-room
  // event.
  HoldParameters(true);
  OpenMain();
  ui->Tap("text_icon");
  ui->Step(2);
  EXPECT_TRUE(Shown("textIconLoad"));
  ui->Tap("exitTextChat");
  // Five frames are enough because nothing has to come back from the network.
  Settle(5);
  ExpectMode(Mode::Idle);
  EXPECT_FALSE(home->isLeavingRoom);
  HoldParameters(false);
  // The released answer gets half a virtual second to arrive, and still no engine may be created.
  Settle(30);
  EXPECT_FALSE(ui->Logs().Contains("创建新的RTC引擎实例")) << "the late answer went nowhere";

  // Not stuck: the next tap connects, and clear while it connects ends it the same way.
  HoldParameters(true);
  ui->Tap("mic_switch");
  // The panel is open after 0.2 s, so by 0.4 s voice_clear can be tapped.
  ui->StepSeconds(0.4);
  EXPECT_TRUE(Shown("loading_icon"));
  ui->Tap("voice_clear");
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle(15);
  ExpectMode(Mode::Idle);
  HoldParameters(false);
  StartVoice();
  ExpectMode(Mode::VoiceActive);
}

TEST_F(HomeScreen, TheRoomLostWhileTheVoicePanelOpensClosesItWithoutCapture) {
  OpenMain();
  StartText();
  ui->Tap("mic_switch");
  // With the tap's frame this is 0.05 s, a quarter of the way through the opening.
  ui->Step(2);
  rooms.Stop();  // the service goes away: the left-room event is queued
  // A real sleep without stepping: the loss is noticed while the virtual clock, and so the panel,
  // stands still. The next step then delivers the event mid-opening.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ui->Step();
  ASSERT_TRUE(ui->Logs().Contains("已离开房间: room-7"));
  // Well past the 0.3 s capture delay, so a start that was not cancelled would have shown itself.
  ui->StepSeconds(1);
  ExpectMode(Mode::Idle);
  EXPECT_FALSE(ui->Logs().Contains("音频采集启动完成"));
}

TEST_F(HomeScreen, TheRoomLostInTextModeBringsTheCharacterBack) {
  OpenMain();
  StartText();
  // The character has to be in its text layout first, or its return would prove nothing.
  ui->StepSeconds(0.5);
  EXPECT_TRUE(home->chatModeSwitcher->isTextMode);
  rooms.Stop();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  ui->StepSeconds(0.5);
  ExpectMode(Mode::Idle);
  EXPECT_FALSE(home->chatModeSwitcher->isTextMode);
  EXPECT_TRUE(ui->Logs().Contains("智能体结束聊天"));
  // A second left-room event finds nothing to do.
  home->OnRoomLeftHandler("room-7");
  ui->StepSeconds(0.5);
  ExpectMode(Mode::Idle);
}

TEST_F(HomeScreen, TeardownReleasesTheRoomAndLetsTheDisplaySleep) {
  OpenMain();
  StartVoice();
  // Leaving the scene destroys Home, so from here on the test asks the engine, the services and
  // the room service, not the home pointer.
  manager->SwitchToSettingScene();
  ASSERT_TRUE(StepUntil([&] { return ui->Loop().Scenes().ActiveScene().Name() == "Setting"; }));
  EXPECT_TRUE(ui->Logs().Contains("Home组件销毁，开始清理RTC资源"));
  EXPECT_TRUE(ui->Logs().Contains("已销毁RTC房间实例"));
  EXPECT_TRUE(ui->Logs().Contains("RTC资源清理完成"));
  EXPECT_EQ(platform::rtc::Engine::Current(), nullptr);
  EXPECT_EQ(ui->Services().Os().Display().GetSleepTimeout(), platform::SleepTimeout::SystemSetting);
  // The service hears of the departure over the network, hence the wait.
  ASSERT_TRUE(StepUntil([&] { return rooms.PeerCount("room-7") == 0; }));
}

TEST_F(HomeScreen, OnboardingPlaysTheLoopMovesItsOwnFigureAndTellsTheBackend) {
  // Zero puts the user in onboarding; OpenMain's default of 1 does not.
  OpenMain(0);
  EXPECT_TRUE(home->isOnBoarding);
  EXPECT_TRUE(Shown("guideIcon"));
  ASSERT_NE(home->audioSource, nullptr);
  EXPECT_TRUE(home->audioSource->IsPlaying());
  EXPECT_TRUE(home->audioSource->loop);
  EXPECT_TRUE(ui->Logs().Contains("切换onboarding True"));
  EXPECT_TRUE(ui->Loop().Scenes().Find("Shine_ellow") != nullptr) << "the onboarding look";
  EXPECT_EQ(ui->Loop().Scenes().Find("mirra_ai_pro"), nullptr);

  StartText();
  EXPECT_FALSE(Shown("guideIcon"));
  ui->StepSeconds(0.5);
  // Onboarding has a switcher of its own, and text mode must move that figure.
  ASSERT_NE(home->onboardingChatModeSwitcher, nullptr);
  EXPECT_TRUE(home->onboardingChatModeSwitcher->isTextMode);
  EXPECT_EQ(home->CharacterInUse(), &home->onboardingChatModeSwitcher->GetSceneObject());
  bool told = false;
  for (const auto& seen : backend.Requests()) {
    if (seen.path == "/api/user/joined_room") {
      // The flag must arrive as JSON true, not as a number. With several notifications the last
      // one decides.
      told = Json::parse(seen.body)["onboarding"] == true;
    }
  }
  EXPECT_TRUE(told);
  Leave("exitTextChat");
  EXPECT_FALSE(Shown("guideIcon")) << "once hidden, it stays hidden";
}

TEST_F(HomeScreen, AFirstMicTapInOnboardingHidesTheGuideForGood) {
  OpenMain(0);
  ASSERT_TRUE(Shown("guideIcon"));
  ui->Tap("mic_switch");
  EXPECT_FALSE(Shown("guideIcon"));
  ASSERT_TRUE(StepUntil([&] { return Active(); }));
  Leave("voice_clear");
  EXPECT_FALSE(Shown("guideIcon"));
}

TEST_F(HomeScreen, TheFadeTurnsWhiteInTwoSecondsSwitchesTheLookAndClearsInFourSeconds) {
  OpenMain(0);
  // Cleared before the fade, so that the look chosen at full white is the regular one.
  home->isOnBoarding = false;
  bool done = false;
  home->FadeAnimation([&] { done = true; });
  EXPECT_TRUE(home->fadeOverlay->VisibleInHierarchy());
  ui->StepSeconds(1.9);
  EXPECT_LT(home->fadeOverlay->ResolvedStyle().opacity, 1.0f);
  EXPECT_NE(ui->Loop().Scenes().Find("Shine_ellow"), nullptr) << "still the onboarding look";
  // 2.05 s in all: the overlay has reached full white and the look has been swapped behind it.
  ui->StepSeconds(0.15);
  EXPECT_EQ(ui->Loop().Scenes().Find("Shine_ellow"), nullptr);
  EXPECT_NE(ui->Loop().Scenes().Find("mirra_ai_pro"), nullptr);
  // 3.95 s in all, just short of the end.
  ui->StepSeconds(1.9);
  EXPECT_FALSE(done);
  // 4.05 s in all: the callback has run and the overlay is hidden again.
  ui->StepSeconds(0.1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(home->fadeOverlay->VisibleInHierarchy());
  EXPECT_EQ(home->fadeOverlay->ResolvedStyle().opacity, 0.0f);
}

// The page is the usual one but the character and menu objects are absent. Home has to log what it
// could not find and still hold a conversation. The setup repeats OpenMain's steps because
// OpenMain would load the full scene.
TEST_F(HomeScreen, WithoutTheSceneObjectsTheScreenLogsAndCarriesOn) {
  auto& scenes = ui->Loop().Scenes();
  scenes.Register("Bare", [](platform::Scene& scene) {
    platform::SceneObject& page = scene.CreateObject("HomePage");
    page.AddComponent<platform::UIDocument>(platform::AssetPaths::Resolve("ui/main.xml"));
    page.AddComponent<app::ToastUIToolkit>();
    page.AddComponent<app::Home>();
  });
  manager = &scenes.CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
  ui->Step();
  app::UserData user;
  user.user_id = kUserId;
  user.access_token = kAccessToken;
  user.onboarding = 1;
  manager->MutableUserData() = user;
  ui->LoadScene("Bare");
  ui->Step();
  home = scenes.FindComponent<app::Home>();
  EXPECT_TRUE(ui->Logs().Contains("场景中未找到对象 mirra_ai_pro"));
  EXPECT_TRUE(ui->Logs().Contains("场景中未找到对象 Menu"));
  StartVoice();
  // With no character to move, the mode change is logged and skipped, and the screen itself still
  // changes mode.
  EXPECT_TRUE(ui->Logs().Contains("无法切换聊天模式"));
  ExpectMode(Mode::VoiceActive);
}

// Sets up the scenes by hand because OpenMain would sign a user in. The home pointer stays null,
// so the fixture's helpers that read it cannot be used here.
TEST_F(HomeScreen, WithoutASignedInUserTheScreenGoesToLogin) {
  auto& scenes = ui->Loop().Scenes();
  scenes.Register("Main", app::BuildMainScene);
  scenes.Register("Login", [](platform::Scene& scene) { scene.CreateObject("Login.marker"); });
  scenes.CreateObject("ApplicationManager").AddComponent<app::ApplicationManager>();
  ui->Step();
  ui->LoadScene("Main");
  ui->Step();
  EXPECT_TRUE(ui->Logs().Contains("主界面没有已登录的用户信息，返回登录页"));
  // The message appears at once, but the scene change may take further frames.
  ASSERT_TRUE(StepUntil([&] { return scenes.ActiveScene().Name() == "Login"; }));
}

TEST_F(HomeScreen, TheSettingButtonOpensTheSettings) {
  OpenMain();
  ui->Tap("setting");
  EXPECT_TRUE(ui->Logs().Contains("Click Setting!！！！"));
  // OpenMain registers "Setting" as a scene with just a marker, so the scene's name is what shows
  // the change.
  ASSERT_TRUE(StepUntil([&] { return ui->Loop().Scenes().ActiveScene().Name() == "Setting"; }));
}

}  // namespace
