/*
 * Runs the main screen: it finds the scene's figures and the document's elements, turns taps into
 * text or voice mode, and on each frame follows the keyboard, the agent's audio and the
 * microphone. OnEnable must come before Start, which needs its document. The layouts hang on
 * shared flags: isTextMode, isVoiceMode, isOnBoarding, isMicDisable for the user's microphone and
 * isVoiceDisable for the agent's sound. The voice panel moves in a routine, so voice mode begins
 * and ends in the callbacks of its moves, and ShowLoadingToastIfSettling holds back a new start
 * meanwhile.
 */
#include "conversation/Home.h"

#include "conversation/ChatListFade.h"
#include "conversation/ElementLook.h"

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "character/BehaviourController.h"
#include "character/ChangeOnboarding.h"
#include "character/ChatModeOnboardSwitcher.h"
#include "character/ChatModeSwitcher.h"
#include "character/FaceActionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/os/Key.h"
#include "platform/os/KeyboardHandle.h"
#include "platform/os/OsServices.h"
#include "platform/text/UnicodeText.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ValueTween.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/ElementScheduler.h"
#include "platform/uitree/FocusInEvent.h"
#include "platform/uitree/FocusOutEvent.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"
#include "ui/ScreenToast.h"
#include "ui/UIAnimationManager.h"

namespace app {

using element_look::Hide;
using element_look::SetSidePadding;
using element_look::Show;
using platform::DisplayStyle;
using platform::Element;
using platform::Length;
using platform::Log;

namespace {

// Scene objects are looked up by these exact names; one that does not match leaves the components
// taken from it null.
constexpr const char* kCharacterObject = "mirra_ai_pro";
constexpr const char* kMenuObject = "Menu";
constexpr const char* kOnboardingObject = "Shine_ellow";

// Like the element_look helpers, these accept an element the document lacks and then do nothing.
void AddClass(Element* element, const char* styleClass) {
  if (element != nullptr) {
    element->AddClass(styleClass);
  }
}

void RemoveClass(Element* element, const char* styleClass) {
  if (element != nullptr) {
    element->RemoveClass(styleClass);
  }
}

// The handler is stored in the callback and runs on each click. The ones in BindElements capture
// this screen, so they rely on it being there for as long as the elements can be tapped.
template <class F>
void OnTap(Element* element, F handler) {
  if (element != nullptr) {
    element->RegisterCallback<platform::ClickEvent>(
        [handler](platform::ClickEvent&) mutable { handler(); });
  }
}

}  // namespace

void Home::OnEnable() {
  uiDocument = GetSceneObject().GetComponent<platform::UIDocument>();
  animationManager = GetSceneObject().GetComponent<UIAnimationManager>();
  // A manager placed on the object beforehand is used as it is; one is added only when there is
  // none.
  if (animationManager == nullptr) {
    animationManager = &GetSceneObject().AddComponent<UIAnimationManager>();
  }
}

void Home::Start() {
  // Leaving here keeps agentVoice and the element pointers null, which is why FollowAgentVoice and
  // the other per-frame steps check before they use them.
  if (uiDocument == nullptr) {
    Log::Error("Home: no UI document on {0}", GetSceneObject());
    return;
  }
  CreateFadeOverlay();
  agentVoice = std::make_unique<AgentVoice>(AppServices::Current().Playback());
  platform::MicrophonePermission& microphone = AppServices::Current().Os().Microphone();
  if (microphone.IsGranted()) {
    Log::Info("麦克风权限已授权");
  } else {
    // The answer is not looked at here: Start goes on to build the screen either way.
    microphone.Request();
  }
  // Has to precede the user check, because it also sets appManager.
  FindSceneObjects();
  BindElements();
  if (faceActionController != nullptr) {
    faceActionController->StartBlink();
  }

  // Null both when there is no manager and when the manager holds no user data, so one check below
  // covers the two cases.
  const auto* user = appManager != nullptr && appManager->GetUserData().has_value()
                         ? &*appManager->GetUserData()
                         : nullptr;
  if (user == nullptr) {
    // Nobody to talk for: the conversation needs a signed-in user's id and token.
    Log::Error("主界面没有已登录的用户信息，返回登录页");
    if (appManager != nullptr) {
      appManager->SwitchToLoginScene();
    }
    return;
  }
  userId = user->user_id;
  accessToken = user->access_token.value_or("");
  isOnBoarding = user->is_onboarding();
  // Comes after BindElements and the making of agentVoice, since onboarding shows guideIcon and
  // plays through agentVoice.
  if (isOnBoarding) {
    StartOnboarding();
  }
  // Called for both values of the flag, so a user past onboarding gets the regular scenery applied
  // too.
  ChangeOnboarding();
}

// A missing object is logged, not fatal: its components stay null and the methods that use them
// test for that.
void Home::FindSceneObjects() {
  platform::SceneManager& scenes = GetSceneObject().Manager();
  if (platform::SceneObject* character = scenes.Find(kCharacterObject)) {
    behaviourController = character->GetComponent<BehaviourController>();
    chatModeSwitcher = character->GetComponent<ChatModeSwitcher>();
    faceActionController = character->GetComponent<FaceActionController>();
  } else {
    Log::Error("场景中未找到对象 {0}", kCharacterObject);
  }
  if (platform::SceneObject* menu = scenes.Find(kMenuObject)) {
    changeOnboarding = menu->GetComponent<app::ChangeOnboarding>();
  } else {
    Log::Error("场景中未找到对象 {0}", kMenuObject);
  }
  appManager = ApplicationManager::Instance;
}

// A lookup may find nothing; OnTap and the Show and Hide helpers then skip that element. Ids and
// actions do not always match by name: the element called input_clear is the send button, and a
// tap on voice_icon toggles the microphone.
void Home::BindElements() {
  Element& root = uiDocument->RootElement();
  inputFieldWrapper = root.Find("input_wrapper");
  inputField = root.Find<platform::TextField>("inputField");
  chatScrollView = root.Find<platform::ScrollView>("chatScrollView");
  if (chatScrollView != nullptr) {
    // The history only grows: the list measures and draws what is near its viewport.
    chatScrollView->SetVirtualized(true);
  }
  setting = root.Find("setting");
  voiceSwitch = root.Find("voiceSwitch");
  exitTextChat = root.Find("exitTextChat");
  textIcon = root.Find("text_icon");
  textIconLoad = root.Find("textIconLoad");
  voiceIcon = root.Find("voice_icon");
  voiceIconClear = root.Find("voice_clear");
  voiceWrapper = root.Find("voice_wrapper");
  micSwitch = root.Find("mic_switch");
  guideIcon = root.Find("guideIcon");
  loadingIcon = root.Find("loading_icon");
  inputSend = root.Find("input_clear");

  OnTap(setting, [this] { OnClickSetting(); });
  OnTap(voiceSwitch, [this] { OnClickVoiceSwitch(); });
  OnTap(exitTextChat, [this] { OnClickExitTextChat(); });
  OnTap(textIcon, [this] { OnClick(); });
  OnTap(voiceIcon, [this] { OnVoiceModelSwitch(); });
  OnTap(voiceIconClear, [this] { OnClickVoiceClear(); });
  OnTap(micSwitch, [this] { OnClickMicSwitch(); });
  OnTap(inputSend, [this] { OnClickSend(); });
  BindTextField();
  if (voiceSwitch != nullptr) {
    voiceSwitch->BringToFront();
  }
  if (exitTextChat != nullptr) {
    exitTextChat->BringToFront();
  }
}

void Home::BindTextField() {
  if (inputField == nullptr) {
    return;
  }
  inputField->RegisterCallback<platform::FocusInEvent>(
      [this](platform::FocusInEvent& focus) { OnFocusIn(focus.Target()); });
  inputField->RegisterCallback<platform::FocusOutEvent>(
      [this](platform::FocusOutEvent&) { OnFocusOut(); });
  inputField->RegisterCallback<platform::KeyDownEvent>([this](platform::KeyDownEvent& key) {
    // True means the key has been dealt with, so the event goes no further.
    if (OnInputKeyDown(key.KeyCode())) {
      key.StopPropagation();
    }
  });
}

void Home::OnFocusIn(Element* target) {
  Log::Info("文字输入框获取焦点");
  // Only a text field opens the keyboard; a null target fails the cast as well.
  if (dynamic_cast<platform::TextField*>(target) == nullptr) {
    return;
  }
  platform::KeyboardOptions options;
  options.text = "";
  options.autocorrection = false;
  options.multiline = false;
  options.secure = false;
  options.placeholder = "";
  // The new handle replaces the one from an earlier focus. CheckKeyboard polls it every frame for
  // the done key.
  keyboard = AppServices::Current().Os().Keyboard().Open(options);
}

void Home::OnFocusOut() {
  Log::Info("文字输入框失去焦点");
}

bool Home::OnInputKeyDown(int keyCode) {
  Log::Info("用户按下了键: {0}", keyCode);
  // The main Return key and the keypad's Enter are treated alike; other keys are left to the
  // field.
  if (keyCode != static_cast<int>(platform::Key::Return) &&
      keyCode != static_cast<int>(platform::Key::KeypadEnter)) {
    return false;
  }
  // Enter never sends: only the send button and the on-screen keyboard's done key do.
  Log::Info("用户按下回车: " + (inputField != nullptr ? inputField->Value() : std::string()));
  return true;
}

void Home::Update() {
  CheckKeyboard();
  FollowAgentVoice();
  FollowMicrophone();
  if (chatScrollView != nullptr && chatScrollView->VisibleInHierarchy()) {
    ChatListFade::Apply(*chatScrollView);
  }
}

void Home::FollowAgentVoice() {
  if (!agentVoice) {
    return;
  }
  // Read before Update, which overwrites it; the pair shows whether this frame brought a change.
  const bool wasHeard = agentVoice->Heard();
  // A room that is missing, not joined or paused counts as inaudible. Update then answers false at
  // once, without the grace, so a moving mouth closes on the same frame.
  const bool audible = rtcRoom != nullptr && rtcRoom->IsJoined() && !rtcRoom->AudioPaused();
  // Runs even when there is no face controller, so the sample count stays in step.
  const bool heard = agentVoice->Update(audible, platform::Time::Current().UnscaledNanos());
  // Only the changes act, so a developer key that stopped the mouth is obeyed until the next.
  if (heard == wasHeard || faceActionController == nullptr) {
    return;
  }
  if (heard) {
    faceActionController->StartMouthFlap();
  } else {
    faceActionController->StopMouthFlap();
  }
}

void Home::FollowMicrophone() {
  // The mode flags say the microphone should be on, Capturing() whether it really is; the pulse
  // needs both. In voice mode with capture refused for want of a device, live stays false.
  const bool live =
      isVoiceMode && !isTextMode && !isMicDisable && rtcEngine != nullptr && rtcEngine->Capturing();
  // Called with false as well as true, so the pulse learns when to stop.
  micPulse.Update(voiceIcon, live, platform::Time::Current().UnscaledDeltaTime());
}

bool Home::VoiceAvailable() const {
  // Voice needs both devices: a phone with a speaker but no microphone counts as unavailable.
  const platform::AudioDevices& devices = AppServices::Current().Os().Audio();
  return devices.HasMicrophone() && devices.HasSpeaker();
}

void Home::ShowAudioDevices() {
  const platform::AudioDevices& devices = AppServices::Current().Os().Audio();
  if (!devices.HasMicrophone()) {
    // The two checks are independent, so with both devices missing both toasts are asked for.
    ScreenToast::Show(kNoMicrophoneToast);
  }
  if (!devices.HasSpeaker()) {
    ScreenToast::Show(kNoSpeakerToast);
  }
  if (voiceIcon == nullptr) {
    return;
  }
  const bool available = VoiceAvailable();
  if (available) {
    voiceIcon->RemoveClass("voice_icon--unavailable");
  } else {
    voiceIcon->AddClass("voice_icon--unavailable");
  }
  // Disabled along with the changed look, so the icon is not just drawn as unavailable.
  voiceIcon->SetEnabled(available);
}

void Home::CheckKeyboard() {
  // A handle in any state but Done is left alone and looked at again on the next frame.
  if (!keyboard || keyboard->GetStatus() != platform::KeyboardHandle::Status::Done ||
      inputField == nullptr) {
    return;
  }
  const std::string text = inputField->Value();
  if (platform::UnicodeText::IsNullOrWhiteSpace(text)) {
    return;  // a blank done keeps the handle: nothing is sent until there is text
  }
  Log::Info("用户点击了回车: " + text);
  SendMessage();
  inputField->SetValue("");
  // Without the handle the next frame returns early, so one press of done sends one message.
  keyboard.reset();
}

void Home::StartOnboarding() {
  Show(guideIcon);
  // The player sits on this screen's own scene object. The guide icon shown above goes away in
  // OnClick or OnClickMicSwitch.
  audioSource = &GetSceneObject().AddComponent<platform::AudioPlayer>();
  // Counted apart on its way to the speaker, so the loop never passes for the agent's voice.
  audioSource->SetOutput(&agentVoice->ScreenSounds());
  audioSource->clip = myClip;
  audioSource->loop = true;
  audioSource->Play();
}

void Home::OnDestroy() {
  // The fade's callbacks hold this screen and a bare pointer to the overlay, so it has to be
  // stopped before either goes.
  if (fadeSequence) {
    fadeSequence->Kill(false);
    fadeSequence.reset();
  }
  ReleaseRoomResources();
}

// True while a loading animation runs, the voice panel moves, or capture is being started on an
// existing connection. A tap that arrived in between would start a second change on top of a
// half-finished one.
bool Home::IsSettling() const {
  return (animationManager != nullptr && animationManager->isLoading) || panelRoutine.IsRunning() ||
         directStartRoutine.IsRunning();
}

// True means the user has been told to wait and the caller should drop the tap.
bool Home::ShowLoadingToastIfSettling() {
  if (!IsSettling()) {
    return false;
  }
  ScreenToast::Show(kLoadingToast);
  return true;
}

// The text icon's tap. The guide goes even when the tap is then turned away.
void Home::OnClick() {
  Hide(guideIcon);
  Log::Info("Click!");
  if (ShowLoadingToastIfSettling()) {
    return;
  }
  SwitchToTextChatMode();
}

void Home::SwitchToTextChatMode() {
  // Goes first, so isTextMode is already set when the later steps run. The input field and the
  // list are not part of it; ShowTextChatUI brings them up.
  UpdateUIForTextMode();
  HandleVoiceModeTransition();
  EstablishRTCConnection();
}

void Home::UpdateUIForTextMode() {
  Hide(setting);
  Hide(textIcon);
  AddClass(micSwitch, "voice_switch--decrease");
  Show(exitTextChat);
  isTextMode = true;
}

// The list is shown before the scroll is scheduled, because a hidden element has no layout to
// scroll by.
void Home::ShowTextChatUI() {
  Show(inputFieldWrapper);
  Show(chatScrollView);
  ScheduleScrollToBottom();
  // Text chat begins with the agent's sound off. This also brings up voiceSwitch, with which the
  // user can turn it on.
  SetMuteState(true);
}

void Home::ScheduleScrollToBottom() {
  if (chatScrollView == nullptr || animationManager == nullptr) {
    return;
  }
  // The scheduler's next pass comes after the new bubbles have been laid out. The scroll view
  // and its animation live with this screen's object, so the action ends with them.
  chatScrollView->Schedule().Execute(
      [animations = animationManager, scrollView = chatScrollView] {
        animations->SmoothScrollToBottom(scrollView, 0.2f);
      },
      1);
}

// Takes down what UpdateUIForTextMode and ShowTextChatUI put up, including voiceSwitch, which
// SetMuteState had shown. Besides leaving the chat, it serves ContinueMicSwitchUI when text mode
// goes straight over to voice.
void Home::LeaveTextChatMode() {
  isLeavingRoom = false;
  if (animationManager != nullptr) {
    animationManager->StopLoadingAnimation(textIconLoad);
  }
  Hide(textIconLoad);
  Hide(inputFieldWrapper);
  Hide(chatScrollView);
  RemoveClass(micSwitch, "voice_switch--decrease");
  Show(textIcon);
  isTextMode = false;
  Hide(exitTextChat);
  Hide(voiceSwitch);
}

void Home::OnClickExitTextChat() {
  LeaveRoomAndResetUI();
  SwitchChatMode(false);
}

void Home::OnClickMicSwitch() {
  Log::Info("Click Mic!！！！");
  Hide(guideIcon);
  SwitchChatMode(false);
  if (ShowLoadingToastIfSettling()) {
    return;
  }
  // Without both engine and room there is nothing to capture into; false makes ContinueMicSwitchUI
  // build the connection once the panel is open.
  if (rtcEngine == nullptr || rtcRoom == nullptr) {
    ContinueMicSwitchUI(false);
    return;
  }
  Log::Info("RTC连接已存在，直接启动音频采集");
  NotifyChatMode("audio");
  ContinueMicSwitchUI(true);
  // Kept in a member so that IsSettling can see it; it runs alongside the opening panel.
  directStartRoutine = StartRoutine(DirectStartAudioCapture());
}

// isConnectRTC tells whether a connection already exists. If it does, only the layout changes
// here, as the caller starts the capture itself.
void Home::ContinueMicSwitchUI(bool isConnectRTC) {
  Hide(setting);
  Hide(micSwitch);
  Hide(voiceIcon);
  if (isTextMode) {
    LeaveTextChatMode();
  }
  MovePanel(true, [this, isConnectRTC] {
    SetSidePadding(voiceWrapper, kPanelPaddingPixels);
    // Set only once the panel has opened, so FollowMicrophone shows no pulse while it is still
    // moving.
    isVoiceMode = true;
    ShowAudioDevices();
    Show(loadingIcon);
    if (animationManager != nullptr) {
      animationManager->StartLoadingAnimation(loadingIcon, kSpinDegreesPerSecond);
    }
    if (!isConnectRTC) {
      connectRoutine = StartRoutine(RequestRTCParametersAndInitialize());
    }
  });
}

// Opening takes the width from 0 to kPanelOpenPercent and the opacity from 0 to 1; closing runs
// both the other way. onSettled runs after the move, but without a panel or an animation manager
// it runs at once, before this returns, so callers must be ready for either.
void Home::MovePanel(bool open, Callback onSettled) {
  if (animationManager == nullptr || voiceWrapper == nullptr) {
    onSettled();
    return;
  }
  const float from = open ? 0 : kPanelOpenPercent;
  const float to = open ? kPanelOpenPercent : 0;
  // Closed, the panel takes no taps; it takes them again as soon as it starts to open.
  voiceWrapper->SetPickingMode(platform::PickingMode::Position);
  auto settled = [this, open, onSettled = std::move(onSettled)] {
    // Applied at the end of closing only; an opened panel keeps taking taps.
    if (!open && voiceWrapper != nullptr) {
      voiceWrapper->SetPickingMode(platform::PickingMode::Ignore);
    }
    onSettled();
  };
  // An earlier move is stopped first, or two routines would write the panel's width and opacity at
  // the same time.
  animationManager->StopRoutine(panelRoutine);
  panelRoutine = animationManager->StartRoutine(animationManager->DoWidthAnimation(
      voiceWrapper, from, to, open ? 0 : 1, open ? 1 : 0, kPanelSeconds, std::move(settled)));
}

// Sets the end state of ClosePanel directly, without the animation: no width, no opacity, no taps,
// no padding, voice mode off and the mic switch back. A change to one of the two must be carried
// over to the other.
void Home::ClosePanelAtOnce() {
  if (animationManager != nullptr) {
    // Stopped before the values are written, otherwise its next step would widen the panel again.
    animationManager->StopRoutine(panelRoutine);
  }
  panelRoutine = {};
  if (voiceWrapper != nullptr) {
    voiceWrapper->Style().SetWidth(Length::Percent(0));
    voiceWrapper->Style().SetOpacity(0);
    voiceWrapper->SetPickingMode(platform::PickingMode::Ignore);
  }
  SetSidePadding(voiceWrapper, 0);
  isVoiceMode = false;
  Show(micSwitch);
}

void Home::OnClickVoiceClear() {
  LeaveRoomAndResetUI();
}

void Home::ResetUIAfterLeaving() {
  Log::Info("开始重置动画");
  // Text mode has no panel to close; its layout is taken down by LeaveTextChatMode.
  if (!isVoiceMode) {
    return;
  }
  isLeavingRoom = false;
  if (animationManager != nullptr) {
    animationManager->StopLoadingAnimation(loadingIcon);
  }
  ClosePanel();
}

void Home::ClosePanel() {
  // Voice mode lasts until the panel has closed, and only then does the mic switch return, so it
  // cannot be tapped during the move.
  MovePanel(false, [this] {
    isVoiceMode = false;
    SetSidePadding(voiceWrapper, 0);
    Show(micSwitch);
  });
}

void Home::OnVoiceModelSwitch() {
  Log::Info("切换语音模式 - 静音/录音");
  // The flag holds the current state, so a set flag means this tap turns the microphone on again.
  if (isMicDisable) {
    startVoice();
  } else {
    disableVoice();
  }
}

// The flag and the icon follow what the user asked for, even if capture cannot start because there
// is no engine or no device. FollowMicrophone asks the engine itself for the real state.
void Home::startVoice() {
  isMicDisable = false;
  RemoveClass(voiceIcon, "voice_icon--disabled");
  if (rtcEngine != nullptr && !VoiceAvailable()) {
    Log::Info("没有可用的音频设备，不启动音频采集");
  } else if (rtcEngine != nullptr) {
    rtcEngine->StartAudioCapture();
    Log::Info("已启动音频采集");
  }
}

void Home::disableVoice() {
  // Has to be set before FollowMicrophone runs below, which reads it and so finds the microphone
  // off.
  isMicDisable = true;
  AddClass(voiceIcon, "voice_icon--disabled");
  if (rtcEngine != nullptr) {
    rtcEngine->StopAudioCapture();
    Log::Info("已停止音频采集");
  }
  // The icon rests as soon as the microphone goes off, not a frame later.
  FollowMicrophone();
}

void Home::OnClickVoiceSwitch() {
  Log::Info("Click Voice Switch!！！！");
  SetMuteState(!isVoiceDisable);
}

// Concerns the agent's sound, not the user's microphone. Without a room only the flag and the
// button change. Muting also shows the button, while unmuting leaves its visibility as it was.
void Home::SetMuteState(bool mute) {
  if (mute) {
    RemoveClass(voiceSwitch, "voice_switch--open");
    Show(voiceSwitch);
    isVoiceDisable = true;
    if (rtcRoom != nullptr) {
      rtcRoom->PauseAllSubscribedStream(platform::rtc::MediaKind::Audio);
    }
  } else {
    AddClass(voiceSwitch, "voice_switch--open");
    isVoiceDisable = false;
    if (rtcRoom != nullptr) {
      rtcRoom->ResumeAllSubscribedStream(platform::rtc::MediaKind::Audio);
    }
  }
}

// Puts the figure into its text or voice pose holder: the regular character's switcher outside
// onboarding, the onboarding figure's during it. If the switcher is missing, the error is logged
// and nothing changes.
void Home::SwitchChatMode(bool toTextMode) {
  if (!isOnBoarding) {
    if (chatModeSwitcher == nullptr) {
      Log::Error("{0} 上没有 ChatModeSwitcher，无法切换聊天模式", kCharacterObject);
      return;
    }
    chatModeSwitcher->SwitchChatMode(toTextMode);
    // The end of onboarding clears the flag before the room's left event takes the text layout
    // down: the onboarding figure, still on show under the fade, goes back as well.
    if (!toTextMode) {
      if (ChatModeOnboardSwitcher* figure = OnboardingSwitcher()) {
        figure->SwitchChatMode(false);
      }
    }
    return;
  }
  onboardingChatModeSwitcher = OnboardingSwitcher();
  if (onboardingChatModeSwitcher == nullptr) {
    Log::Error("场景中未找到 {0} 的 ChatModeOnboardSwitcher，无法切换聊天模式", kOnboardingObject);
    return;
  }
  onboardingChatModeSwitcher->SwitchChatMode(toTextMode);
}

// Searched anew on each call, so no pointer is kept from an earlier state of the scene. The
// switcher may sit on a child of the named object; null when either is absent.
ChatModeOnboardSwitcher* Home::OnboardingSwitcher() const {
  platform::SceneObject* scenery = GetSceneObject().Manager().Find(kOnboardingObject);
  return scenery != nullptr ? scenery->GetComponentInChildren<ChatModeOnboardSwitcher>() : nullptr;
}

platform::SceneObject* Home::CharacterInUse() const {
  ChatModeOnboardSwitcher* switcher = OnboardingSwitcher();
  // The figure is the object that carries the switcher, which need not be the named one itself.
  platform::SceneObject* figure = switcher != nullptr ? &switcher->GetSceneObject() : nullptr;
  platform::SceneObject* character = GetSceneObject().Manager().Find(kCharacterObject);
  // The one of the mode, or, while the end of onboarding fades, the one on show.
  platform::SceneObject* preferred = isOnBoarding ? figure : character;
  // During onboarding with no figure this gives the character; outside it with no character, the
  // figure. It is null only when neither exists.
  return preferred != nullptr ? preferred : (isOnBoarding ? character : figure);
}

void Home::OnClickSetting() {
  Log::Info("Click Setting!！！！");
  if (appManager != nullptr) {
    appManager->SwitchToSettingScene();
  }
}

void Home::ChangeOnboarding() {
  Log::Info("切换onboarding {0}", isOnBoarding);
  if (changeOnboarding == nullptr) {
    Log::Error("{0} 上没有 ChangeOnboarding，无法切换场景外观", kMenuObject);
    return;
  }
  // Reads the flag at the moment of the call. To have a fade change the scenery, isOnBoarding must
  // be set before the overlay is fully white.
  changeOnboarding->changeOnboarding(isOnBoarding);
}

void Home::CreateFadeOverlay() {
  fadeOverlay = std::make_shared<Element>("fadeOverlay");
  platform::InlineStyle& style = fadeOverlay->Style();
  style.SetPosition(platform::PositionType::Absolute);
  style.SetTop(Length::Pixels(0));
  style.SetLeft(Length::Pixels(0));
  style.SetWidth(Length::Percent(100));
  style.SetHeight(Length::Percent(100));
  style.SetBackgroundColor(platform::StyleColor{1, 1, 1, 1});
  style.SetOpacity(0);
  // Out of the layout between fades: a full-size element, even a transparent one, could otherwise
  // catch the taps meant for the screen.
  style.SetDisplay(DisplayStyle::None);
  uiDocument->RootElement().Add(fadeOverlay);
}

// Whitens the screen, swaps the scenery behind the white and clears it again, in two halves of
// kFadeHalfSeconds each. Without an overlay it returns at once and onComplete is not called.
void Home::FadeAnimation(Callback onComplete) {
  if (!fadeOverlay) {
    return;
  }
  if (fadeSequence) {
    // Two running sequences would both write the overlay's opacity, so the older one ends here.
    fadeSequence->Kill(false);
  }
  Show(fadeOverlay.get());
  Element* overlay = fadeOverlay.get();
  auto opacity = [overlay] { return overlay->ResolvedStyle().opacity; };
  auto setOpacity = [overlay](const float& value) { overlay->Style().SetOpacity(value); };
  auto toWhite = platform::ValueTween<float>::To(opacity, setOpacity, 1.0f, kFadeHalfSeconds);
  // The swap waits until the overlay is opaque, so the change of scenery is not seen.
  toWhite->OnComplete([this] { ChangeOnboarding(); });
  auto toClear = platform::ValueTween<float>::To(opacity, setOpacity, 0.0f, kFadeHalfSeconds);
  fadeSequence = platform::Sequence::Create();
  fadeSequence->Append(toWhite);
  fadeSequence->Append(toClear);
  fadeSequence->OnComplete([this, onComplete = std::move(onComplete)] {
    // Hidden before onComplete is called, so the callback finds the screen uncovered.
    Hide(fadeOverlay.get());
    if (onComplete) {
      onComplete();
    }
  });
  fadeSequence->Play();
}

}  // namespace app
