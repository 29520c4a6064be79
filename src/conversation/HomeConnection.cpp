// The main screen's connection to the room: parameters from the backend, engine, room, join,
// the backend told, the switches between voice and text over a held room, leaving and teardown.

#include <exception>
#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "conversation/ElementLook.h"
#include "conversation/Home.h"
#include "net/JoinedRoomAnswer.h"
#include "net/JoinedRoomRequest.h"
#include "net/RoomApi.h"
#include "net/RoomParameters.h"
#include "net/SecretMask.h"
#include "platform/engine/Seconds.h"
#include "platform/engine/Until.h"
#include "platform/log/Log.h"
#include "platform/log/LogFormat.h"
#include "platform/net/HttpResponse.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/ScrollView.h"
#include "ui/ScreenToast.h"
#include "ui/UIAnimationManager.h"

namespace app {

using element_look::Hide;
using element_look::Show;
using platform::Log;
using platform::Routine;

namespace {

constexpr const char* kBadAnswer = "API响应格式错误或请求失败";

// What went wrong with a request, without its body: the transport's message or the status.
std::optional<std::string> RequestFailure(const platform::HttpResponse& response) {
  // Tested before the status: a request that failed in transport is described by its error, which
  // is read only in this branch.
  if (response.Failed()) {
    return response.error->message;
  }
  // Status 404 with the reason "Not Found" gives "HTTP 404 Not Found", and without a reason just
  // "HTTP 404". A status below 400 counts as success here.
  if (response.status >= 400) {
    std::string text = "HTTP " + std::to_string(response.status);
    if (!response.reason.empty()) {
      text += " " + response.reason;
    }
    return text;
  }
  return std::nullopt;
}

}  // namespace

// First step of the connect flow: parameters, then engine, then join. Each step starts the next as
// a routine of its own and awaits it, so this one runs until the join step has ended. A failing
// step reports through HandleNetworkRequestError and starts nothing further.
Routine Home::RequestRTCParametersAndInitialize() {
  Log::Info("开始请求RTC参数... UID:{0}", userId);
  AppServices& services = AppServices::Current();
  const platform::HttpResponse response = co_await RoomApi::RequestRoomParameters(
      services.Http(), services.Settings().BackendOrigin(), userId, accessToken);
  if (const auto failure = RequestFailure(response)) {
    Log::Error("网络请求失败: " + *failure);
    HandleNetworkRequestError(*failure);
    co_return;
  }
  // The body carries the room token: it is never written to the log.
  const auto parameters = RoomParameters::FromAnswer(response.body);
  if (!parameters) {
    Log::Error(kBadAnswer);
    HandleNetworkRequestError(kBadAnswer);
    co_return;
  }
  Log::Info("解析成功 - AppID: " + parameters->app_id + ", RoomID: " + parameters->room_id +
            ", UserID: " + parameters->user_id);
  // The handle is stored before it is awaited so that StopConnectFlow can stop the inner routine
  // as well as this one.
  engineRoutine = StartRoutine(InitializeRTCEngine(parameters->app_id, parameters->rtc_token,
                                                   parameters->room_id, parameters->user_id));
  co_await engineRoutine;
}

// Makes sure there is an engine, reusing a held one, and goes on to the join. The strings are
// taken by value because a routine may outlive the caller's variables while it is suspended.
Routine Home::InitializeRTCEngine(std::string appId, std::string token, std::string roomId,
                                  std::string roomUserId) {
  std::string errorText;
  if (rtcEngine != nullptr) {
    Log::Info("RTC引擎已存在，跳过创建步骤");
  } else {
    Log::Info("创建新的RTC引擎实例");
    try {
      // Kept only once created, so that a refusal never drops the handle of a live engine.
      auto engine = std::make_unique<platform::rtc::Engine>();
      const int result = engine->Create(appId, {});
      if (result == platform::rtc::Engine::kReady) {
        Log::Info("RTC 视频引擎创建成功！返回码: {0}", result);
        rtcEngine = std::move(engine);
      } else {
        errorText = platform::Format("创建RTC引擎失败，错误码: {0}", result);
        Log::Error(errorText);
      }
    } catch (const std::exception& e) {
      errorText = std::string("初始化RTC引擎时发生异常: ") + e.what();
      Log::Error(errorText);
    }
  }
  // A refused creation and an exception both leave the engine null, so this one test covers them
  // and `errorText` says which it was.
  if (rtcEngine == nullptr) {
    HandleNetworkRequestError(errorText);
    co_return;
  }
  joinRoutine = StartRoutine(JoinRTCRoomWithToken(std::move(token), roomId, roomUserId));
  co_await joinRoutine;
}

// Joins the room, reusing the held one when its id matches. A room that could not be created, a
// refused join and an exception all leave `joined` false and share the cleanup at the end.
// Requires `rtcEngine`, which InitializeRTCEngine has checked.
Routine Home::JoinRTCRoomWithToken(std::string token, std::string roomId, std::string roomUserId) {
  std::string errorText;
  bool joined = false;
  try {
    bool reused = false;
    // Both tests are needed: `currentRoomId` keeps its value after ResetAfterLeft, when the room
    // itself is already gone.
    if (rtcRoom != nullptr && currentRoomId == roomId) {
      Log::Info("房间已存在，房间ID: " + roomId + "，跳过创建步骤");
      reused = true;
    } else {
      if (rtcRoom != nullptr) {
        Log::Info("清理旧房间: " + currentRoomId + "，准备创建新房间: " + roomId);
        // Its late left-room event must not reach the new room's screen.
        DropRoom(false);
      }
      Log::Info("正在创建新房间实例，房间ID: " + roomId);
      rtcRoom = rtcEngine->CreateRoom(roomId);
      if (rtcRoom != nullptr) {
        Log::Info("房间创建成功，房间ID: " + roomId);
        // Both handlers capture this screen, so their ids are kept: DropRoom and
        // ReleaseRoomResources need them to unsubscribe before the room is destroyed.
        messageHandler =
            rtcRoom->SubscribeMessage([this](const platform::rtc::RoomMessageEvent& e) {
              OnRoomMessageReceivedHandler(e.roomId, e.userId, e.message);
            });
        leftHandler = rtcRoom->SubscribeLeft(
            [this](const platform::rtc::LeftRoomEvent& e) { OnRoomLeftHandler(e.roomId); });
        Log::Info("[RTC] 已注册房间事件监听器：离开房间");
      } else {
        errorText = "创建房间失败";
        Log::Error(errorText);
      }
    }
    if (rtcRoom != nullptr) {
      // The held room is joined already: joining it again would only be refused.
      const int result = reused && rtcRoom->IsJoined()
                             ? platform::rtc::Room::kJoining
                             : rtcRoom->Join(token, {roomUserId, ""}, platform::rtc::RoomConfig{});
      // `kJoining` is the only result taken as accepted. A reused room that is already joined is
      // given it above without a call, so both cases run the same steps from here.
      if (result == platform::rtc::Room::kJoining) {
        Log::Info("成功加入房间！房间ID: " + roomId + ", 用户ID: " + roomUserId);
        currentRoomId = roomId;
        joined = true;
        // Not awaited: the connect routines end here while the backend is still being told. From
        // then on `currentNotifyRoutine` is the handle through which a leave can cancel the rest.
        currentNotifyRoutine = StartRoutine(NotifyRoomJoinedSuccess(roomId, token, roomUserId));
      } else {
        errorText = platform::Format("加入房间失败，错误码: {0}", result);
        Log::Error(errorText);
      }
    }
  } catch (const std::exception& e) {
    errorText = std::string("加入房间时发生异常: ") + e.what();
    Log::Error(errorText);
    // The exception may come after `joined` was set, for instance from starting the notify
    // routine, so it is taken back to get the cleanup below.
    joined = false;
  }
  if (!joined) {
    // Nothing of a failed join stays held: the next mode tap starts afresh.
    DropRoom(true);
    currentRoomId.clear();
    HandleNetworkRequestError(errorText);
  }
  // Nothing above awaits, so this statement is what makes the function a coroutine that can return
  // a Routine.
  co_return;
}

// Tells the backend about the join and only then opens the conversation: history, mode
// announcement, capture or chat UI. `isLeavingRoom` is tested again after the request because a
// leave may begin while it is under way.
Routine Home::NotifyRoomJoinedSuccess(std::string roomId, std::string rtcToken,
                                      std::string roomUserId) {
  if (isLeavingRoom) {
    Log::Info("正在退出房间，取消通知中台请求");
    co_return;
  }
  // `uid` is the user id that came with the room parameters, not the screen's own `userId`.
  JoinedRoomRequest record;
  record.uid = roomUserId;
  record.room_id = roomId;
  record.token = accessToken;
  record.rtc_token = rtcToken;
  record.join_success = true;
  record.onboarding = isOnBoarding;
  Log::Info("请求数据: {0}", isOnBoarding);
  AppServices& services = AppServices::Current();
  const platform::HttpResponse response = co_await RoomApi::NotifyJoinedRoom(
      services.Http(), services.Settings().BackendOrigin(), record, accessToken);
  // A join the backend could not be told of is undone: the room is left again, unless a leave is
  // already running.
  if (const auto failure = RequestFailure(response)) {
    Log::Error("通知中台加入房间失败 - 错误: {0}, 响应码: {1}", *failure, response.status);
    if (!isLeavingRoom) {
      LeaveRoomAndResetUI();
    }
    co_return;
  }
  Log::Info("成功通知中台加入房间 - 房间ID: " + roomId +
            ", 响应: " + SecretMask::Apply(response.body));
  // A request that succeeded over HTTP can still report in its body that the agent failed to join.
  // That ends the conversation, while a body that can't be read is only logged and the flow goes
  // on.
  const JoinedRoomAnswer answer = JoinedRoomAnswer::FromBody(response.body);
  if (answer.kind == JoinedRoomAnswer::Kind::AgentFailed) {
    Log::Error("AI机器人加入房间失败 - 错误码: 500, 消息: " + answer.message);
    if (!isLeavingRoom) {
      // The leave stops this routine: nothing after this step runs.
      LeaveRoomAndResetUI();
      co_return;
    }
  } else if (answer.kind == JoinedRoomAnswer::Kind::Unreadable) {
    Log::Warning("解析响应JSON失败: " + answer.message + ", 继续执行默认逻辑");
  }
  if (isLeavingRoom) {
    Log::Info("网络请求完成时发现正在退出房间，跳过音频采集");
    co_return;
  }
  // Starts a separate routine and does not wait for it, so the history may fill the list after the
  // mode UI is shown; ShowHistory then schedules its own scroll.
  LoadChatHistory();
  if (isVoiceMode) {
    NotifyChatMode("audio");
    startVoice();
    if (animationManager != nullptr) {
      animationManager->StopLoadingAnimation(loadingIcon);
    }
    Hide(loadingIcon);
    Show(voiceIcon);
  }
  if (isTextMode) {
    NotifyChatMode("text");
    if (animationManager != nullptr) {
      animationManager->StopLoadingAnimation(textIconLoad);
    }
    Hide(textIconLoad);
    ShowTextChatUI();
    SwitchChatMode(true);
    // The last bubble has index count - 1: with three bubbles, index 2. An empty list has no such
    // index, hence the test.
    if (chatScrollView != nullptr && chatScrollView->ChildCount() > 0) {
      chatScrollView->ScrollTo(*chatScrollView->ChildAt(chatScrollView->ChildCount() - 1));
    }
  }
  // The empty handle tells a later LeaveRoomAndResetUI that there is no request left to cancel.
  currentNotifyRoutine = {};
  if (appManager != nullptr) {
    appManager->DisableScreenTimeout();
  }
}

// The way into voice mode over a room that is already held: no new connection, only a short wait
// for the panel, then capture, then the agent's audio again. It undoes the pause made by
// HandleVoiceModeTransition.
Routine Home::DirectStartAudioCapture() {
  Log::Info("直接启动音频采集...");
  co_await platform::Seconds{kCaptureDelaySeconds};
  // The panel's opening may outlast the wait on long frames; the spinner it starts is stopped
  // here, so this step must come after it.
  if (panelRoutine.IsRunning()) {
    co_await platform::Until{[this] { return !panelRoutine.IsRunning(); }};
  }
  if (animationManager != nullptr) {
    animationManager->StopLoadingAnimation(loadingIcon);
  }
  Hide(loadingIcon);
  Show(voiceIcon);
  startVoice();
  if (rtcRoom != nullptr) {
    rtcRoom->ResumeAllSubscribedStream(platform::rtc::MediaKind::Audio);
  }
  Log::Info("已恢复远端流的接收");
  Log::Info("音频采集启动完成");
}

// Opens text chat. With engine and room held it only announces the mode and shows the UI;
// otherwise it connects, and NotifyRoomJoinedSuccess does the same once the backend has been told.
void Home::EstablishRTCConnection() {
  if (rtcEngine != nullptr && rtcRoom != nullptr) {
    Log::Info("RTC连接已存在");
    NotifyChatMode("text");
    SwitchChatMode(true);
    ShowTextChatUI();
    return;
  }
  StartRTCConnection();
}

// Returns at once while the connection is made in the background. At 180 degrees per second the
// icon makes a full turn every two seconds; NotifyRoomJoinedSuccess stops it when text mode is on.
void Home::StartRTCConnection() {
  connectRoutine = StartRoutine(RequestRTCParametersAndInitialize());
  Show(textIconLoad);
  if (animationManager != nullptr) {
    animationManager->StartLoadingAnimation(textIconLoad, kSpinDegreesPerSecond);
  }
}

// Leaves voice mode but keeps the room, so that coming back needs no new join. The remote audio is
// paused, not unsubscribed, and DirectStartAudioCapture resumes it.
void Home::HandleVoiceModeTransition() {
  if (!isVoiceMode) {
    return;
  }
  ResetUIAfterLeaving();
  disableVoice();
  if (rtcRoom != nullptr) {
    rtcRoom->PauseAllSubscribedStream(platform::rtc::MediaKind::Audio);
  }
}

// Stops every step by its own handle, since each runs as a separate routine. It can be reached
// from inside one of them, as when NotifyRoomJoinedSuccess leaves the room, so such a caller must
// return right afterwards. The panel's routine is not included.
void Home::StopConnectFlow() {
  for (platform::RoutineHandle* handle : {&connectRoutine, &engineRoutine, &joinRoutine,
                                          &currentNotifyRoutine, &directStartRoutine}) {
    StopRoutine(*handle);
    *handle = {};
  }
}

// Ends the conversation in one of two ways. A joined room is asked to leave, and its left-room
// event brings OnRoomLeftHandler and the reset later; without a joined room the reset runs before
// this method returns. In between, `isLeavingRoom` stays true.
void Home::LeaveRoomAndResetUI() {
  Log::Info("开始退出房间");
  isLeavingRoom = true;
  if (currentNotifyRoutine) {
    StopRoutine(currentNotifyRoutine);
    currentNotifyRoutine = {};
    Log::Info("已取消正在进行的通知中台请求");
  }
  // A leave before the join has completed ends the connect flow too.
  StopConnectFlow();
  if (rtcEngine != nullptr) {
    rtcEngine->StopAudioCapture();
    Log::Info("已停止音频采集");
  }
  // Only a joined room answers a leave with a left-room event; without one the screen resets
  // now, as that event would have done.
  const bool awaitsLeftEvent = rtcRoom != nullptr && rtcRoom->IsJoined();
  if (rtcRoom != nullptr) {
    try {
      // Only the message handler goes now. The left-room handler has to stay subscribed, because
      // its event is what triggers the reset.
      rtcRoom->UnsubscribeMessage(messageHandler);
      messageHandler = 0;
      Log::Info("已注销RTC房间事件监听器");
      rtcRoom->Leave();
    } catch (const std::exception& e) {
      Log::Error(std::string("退出房间时发生异常: ") + e.what());
      rtcRoom.reset();
    }
  }
  if (!awaitsLeftEvent) {
    ResetAfterLeft();
  }
}

// Also serves a room that was left without LeaveRoomAndResetUI having been called. An event that
// names another room than the held one is ignored, so it can't tear down the current conversation.
void Home::OnRoomLeftHandler(const std::string& roomID) {
  Log::Info("已离开房间: " + roomID);
  if (rtcRoom != nullptr && rtcRoom->RoomId() != roomID) {
    return;
  }
  ResetAfterLeft();
}

// Brings the screen back to idle. The order matters: first the routines that use the room and
// engine, then the room, then the engine that created it, and last the UI of whichever mode was
// on.
void Home::ResetAfterLeft() {
  StopConnectFlow();
  DropRoom(false);
  Log::Info("已销毁房间实例");
  Log::Info("开始销毁引擎实例");
  if (rtcEngine != nullptr) {
    rtcEngine->Release();
  }
  Log::Info("已销毁引擎实例");
  rtcRoom.reset();
  rtcEngine.reset();
  if (panelRoutine.IsRunning() && !isVoiceMode) {
    // The panel was still opening: it closes at once instead of finishing the opening.
    ClosePanelAtOnce();
  }
  if (isVoiceMode) {
    ResetUIAfterLeaving();
  }
  if (isTextMode) {
    LeaveTextChatMode();
    // The character goes back with the text UI, also when the agent ended the chat.
    SwitchChatMode(false);
  }
  isLeavingRoom = false;
  Show(setting);
  // Code 6 puts the character into PreIdle, whatever state the agent's last message gave it.
  UpdateConversationState(6);
  if (appManager != nullptr) {
    appManager->EnableScreenTimeout();
  }
}

// Unsubscribes both handlers before leaving, so this leave does not come back through
// OnRoomLeftHandler and reset the screen. The engine is kept when another room is about to be
// created on it, and released after a failed join. With no room held, only the ids and, if asked
// for, the engine are dealt with.
void Home::DropRoom(bool releaseEngine) {
  if (rtcRoom != nullptr) {
    rtcRoom->UnsubscribeMessage(messageHandler);
    rtcRoom->UnsubscribeLeft(leftHandler);
    rtcRoom->Leave();
    rtcRoom->Destroy();
    rtcRoom.reset();
  }
  messageHandler = 0;
  leftHandler = 0;
  if (releaseEngine && rtcEngine != nullptr) {
    rtcEngine->Release();
    rtcEngine.reset();
  }
}

// Common end of every failed connect step: closes the UI of the mode that was being opened and
// brings the settings button back. The user gets the same short toast each time; the reason goes
// to the log only.
void Home::HandleNetworkRequestError(const std::string& errorMessage) {
  // The prefix speaks of the parameters, but engine and join failures are logged through here too;
  // the text after it tells them apart.
  Log::Error("RTC参数获取失败: " + errorMessage);
  if (animationManager != nullptr) {
    animationManager->StopLoadingAnimation(loadingIcon);
  }
  if (isVoiceMode) {
    ClosePanel();
  }
  if (isTextMode) {
    LeaveTextChatMode();
  }
  Show(setting);
  ScreenToast::Show("连接失败");
}

// Teardown for a screen that is going away: unlike ResetAfterLeft it touches no UI and waits for
// no left-room event. An exception is caught and logged, and the steps after the try block still
// run.
void Home::ReleaseRoomResources() {
  Log::Info("Home组件销毁，开始清理RTC资源");
  // Comes first so that no routine resumes on a room or engine released below.
  StopAllRoutines();
  try {
    if (rtcEngine != nullptr) {
      rtcEngine->StopAudioCapture();
    }
    if (rtcRoom != nullptr) {
      rtcRoom->UnsubscribeMessage(messageHandler);
      // Has to precede Leave(): the handler captures this screen, which may be gone when the event
      // arrives.
      rtcRoom->UnsubscribeLeft(leftHandler);
      rtcRoom->Leave();
      rtcRoom->Destroy();
      Log::Info("已销毁RTC房间实例");
      rtcRoom.reset();
    }
    if (rtcEngine != nullptr) {
      rtcEngine->Release();
      rtcEngine.reset();
    }
    Log::Info("RTC资源清理完成");
  } catch (const std::exception& e) {
    Log::Error(std::string("清理RTC资源时发生异常: ") + e.what());
  }
  currentRoomId.clear();
  // The display may sleep again once the conversation's screen is gone.
  if (ApplicationManager::Instance != nullptr) {
    ApplicationManager::Instance->EnableScreenTimeout();
  }
}

}  // namespace app
