#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversation/AgentVoice.h"
#include "conversation/MicPulse.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/Room.h"

namespace platform {
class AudioClip;
class AudioPlayer;
class Element;
class KeyboardHandle;
class ScrollView;
class Sequence;
class TextField;
class UIDocument;
namespace rtc {
struct LeftRoomEvent;
}
}  // namespace platform

namespace app {

class ApplicationManager;
class BehaviourController;
class ChangeOnboarding;
struct ChatMessage;
struct SubtitleData;
struct TextUpdateMessage;
class ChatModeOnboardSwitcher;
class ChatModeSwitcher;
class FaceActionController;
class UIAnimationManager;

// The main screen's controller: idle, voice and text conversation (with an onboarding variant),
// the connection to the room behind both modes, and the agent's messages. Everything runs on the
// main thread. The screen's parts are spread over a few sources: Home.cpp (start, modes, buttons,
// keyboard), HomeConnection.cpp (the room: connect, switch, leave), HomeAgentMessages.cpp (what
// the agent sends), HomeChat.cpp (bubbles, history, typed text).
class Home : public platform::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* kLoadingToast = "正在加载中，请稍后";
  static constexpr float kPanelSeconds = 0.2f;
  static constexpr float kPanelOpenPercent = 38;
  static constexpr float kPanelPaddingPixels = 10;
  static constexpr float kSpinDegreesPerSecond = 180;
  static constexpr float kCaptureDelaySeconds = 0.3f;
  static constexpr float kFadeHalfSeconds = 2;
  static constexpr const char* kNoMicrophoneToast = "未检测到麦克风";
  static constexpr const char* kNoSpeakerToast = "未检测到扬声器";

  // Elements, bound by name when the screen starts.
  platform::Element* inputFieldWrapper = nullptr;
  platform::TextField* inputField = nullptr;
  platform::ScrollView* chatScrollView = nullptr;
  platform::Element* setting = nullptr;
  platform::Element* voiceSwitch = nullptr;
  platform::Element* exitTextChat = nullptr;
  platform::Element* textIcon = nullptr;
  platform::Element* textIconLoad = nullptr;
  platform::Element* voiceIcon = nullptr;
  platform::Element* voiceIconClear = nullptr;
  platform::Element* voiceWrapper = nullptr;
  platform::Element* micSwitch = nullptr;
  platform::Element* guideIcon = nullptr;
  platform::Element* loadingIcon = nullptr;
  platform::Element* inputSend = nullptr;
  std::shared_ptr<platform::Element> fadeOverlay;

  UIAnimationManager* animationManager = nullptr;
  ApplicationManager* appManager = nullptr;
  BehaviourController* behaviourController = nullptr;
  ChatModeSwitcher* chatModeSwitcher = nullptr;
  ChatModeOnboardSwitcher* onboardingChatModeSwitcher = nullptr;
  ChangeOnboarding* changeOnboarding = nullptr;
  // The character's face: it blinks while the screen is open and moves its mouth while the
  // agent's voice is heard.
  FaceActionController* faceActionController = nullptr;

  int32_t userId = 0;
  std::string accessToken;
  bool isOnBoarding = false;
  bool isVoiceMode = false;
  bool isTextMode = false;
  bool isMicDisable = false;
  bool isVoiceDisable = false;
  std::shared_ptr<platform::KeyboardHandle> keyboard;
  platform::AudioPlayer* audioSource = nullptr;
  // The onboarding loop; given by the scene.
  std::shared_ptr<platform::AudioClip> myClip;

  // The connection.
  std::unique_ptr<platform::rtc::Engine> rtcEngine;
  std::shared_ptr<platform::rtc::Room> rtcRoom;
  std::string currentRoomId;
  bool isLeavingRoom = false;
  platform::RoutineHandle currentNotifyRoutine;

  // Buttons.
  void OnClick();
  void OnClickMicSwitch();
  void OnVoiceModelSwitch();
  void OnClickVoiceSwitch();
  void OnClickVoiceClear();
  void OnClickExitTextChat();
  void OnClickSetting();
  void OnClickSend();

  // The text field and the on-screen keyboard.
  void OnFocusIn(platform::Element* target);
  void OnFocusOut();
  // True when the key was Return or keypad Enter (the event goes no further).
  bool OnInputKeyDown(int keyCode);

  // Mode UI.
  void UpdateUIForTextMode();
  void ShowTextChatUI();
  void LeaveTextChatMode();
  void ContinueMicSwitchUI(bool isConnectRTC);
  void ResetUIAfterLeaving();
  void SwitchToTextChatMode();
  void SwitchChatMode(bool isTextMode);
  void SetMuteState(bool mute);
  void startVoice();
  void disableVoice();

  // Onboarding and the fade.
  void ChangeOnboarding();
  void CreateFadeOverlay();
  void FadeAnimation(Callback onComplete = {});

  // The connection.
  platform::Routine RequestRTCParametersAndInitialize();
  platform::Routine InitializeRTCEngine(std::string appId, std::string token, std::string roomId,
                                        std::string roomUserId);
  platform::Routine JoinRTCRoomWithToken(std::string token, std::string roomId,
                                         std::string roomUserId);
  platform::Routine NotifyRoomJoinedSuccess(std::string roomId, std::string rtcToken,
                                            std::string roomUserId);
  platform::Routine DirectStartAudioCapture();
  void EstablishRTCConnection();
  void StartRTCConnection();
  void HandleVoiceModeTransition();
  void LeaveRoomAndResetUI();
  void OnRoomLeftHandler(const std::string& roomID);
  void HandleNetworkRequestError(const std::string& errorMessage);

  // The agent's messages.
  void OnRoomMessageReceivedHandler(const std::string& roomID, const std::string& userID,
                                    const std::string& message);
  void HandleAgentReply(const std::string& roomID, const std::string& userID,
                        const std::string& message);
  void UpdateConversationState(int StateCode);
  void NotifyChatMode(const std::string& mode);

  // Bubbles, history and typed text.
  void CreateMessageElement(const ChatMessage& message);
  void LoadChatHistory();
  // A loaded history (newest first, as the backend sends it) into the list and the transcript.
  void ShowHistory(std::vector<ChatMessage> newestFirst);
  void SendMessage();

  // True while a mode change is still settling: the panel moving, a connection loading, the
  // capture wait after a switch to voice. Mode taps meanwhile only show the loading toast.
  bool IsSettling() const;
  // Voice needs both a microphone and a speaker; without either the voice icon stays dimmed and
  // nothing is captured, while typed chat works as ever.
  bool VoiceAvailable() const;
  // The character object the screen moves: the onboarding figure or "mirra_ai_pro".
  platform::SceneObject* CharacterInUse() const;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void HandleSubtitle(const SubtitleData& subtitle);
  void HandleTextUpdate(const TextUpdateMessage& update);
  void HandleBotExit();
  platform::Routine LoadChatHistoryRoutine();
  void CheckKeyboard();
  void FindSceneObjects();
  void BindElements();
  void StartOnboarding();
  // The onboarding figure's switcher, while its scenery is on show.
  ChatModeOnboardSwitcher* OnboardingSwitcher() const;
  // Switches the mouth on and off as the agent's voice starts and stops being heard; the face's
  // own switches (its developer keys) act in between.
  void FollowAgentVoice();
  // The voice icon pulses while the live microphone hears speech.
  void FollowMicrophone();
  // When voice mode opens: a toast for each missing device and the voice icon's look.
  void ShowAudioDevices();
  bool ShowLoadingToastIfSettling();
  // The voice panel: opened or closed by width and fade; `onOpened` runs when it has settled.
  void MovePanel(bool open, Callback onSettled);
  void ClosePanelAtOnce();
  // The panel closed by its animation; afterwards voice mode is off and the mic switch shown.
  void ClosePanel();
  void ScheduleScrollToBottom();
  void BindTextField();
  void StopConnectFlow();
  // Unsubscribes the handlers, leaves and destroys the room; releases the engine with it when
  // `releaseEngine`.
  void DropRoom(bool releaseEngine);
  void ResetAfterLeft();
  void ReleaseRoomResources();

  platform::UIDocument* uiDocument = nullptr;
  platform::rtc::Room::HandlerId messageHandler = 0;
  platform::rtc::Room::HandlerId leftHandler = 0;
  // The connect flow's routines, stopped together (with `currentNotifyRoutine`) by a leave or a
  // left room that comes before the flow ended.
  platform::RoutineHandle connectRoutine;
  platform::RoutineHandle engineRoutine;
  platform::RoutineHandle joinRoutine;
  platform::RoutineHandle directStartRoutine;
  platform::RoutineHandle panelRoutine;
  std::shared_ptr<platform::Sequence> fadeSequence;
  std::unique_ptr<AgentVoice> agentVoice;
  MicPulse micPulse;
};

}  // namespace app
