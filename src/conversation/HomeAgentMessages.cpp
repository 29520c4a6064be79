// The main screen's side of the agent's room messages: what arrives, the conversation state it
// gives the character, and the chat mode the screen announces.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/ApplicationManager.h"
#include "character/BehaviourController.h"
#include "conversation/AgentMessage.h"
#include "conversation/AgentMessageReader.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/ChatMessageModel.h"
#include "conversation/Home.h"
#include "conversation/StringCleaner.h"
#include "conversation/TranscriptRewrite.h"
#include "net/SecretMask.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/log/Log.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"

namespace app {

using platform::Log;
using CharacterState = BehaviourController::CharacterState;

namespace {

// One row ties a code the agent sends to the line logged for it and the state given to the
// character. An empty `state` means the code is only logged and the character stays as it is, as
// for code 4.
struct StateCode {
  int code;
  const char* line;
  std::optional<CharacterState> state;
};

// UpdateConversationState searches this from the top and stops at the first match, so a second row
// for the same code would have no effect. Code 6 also comes from the screen itself: ResetAfterLeft
// passes it once the room is gone.
constexpr StateCode kStateCodes[] = {
    {1, "智能体聆听中。", CharacterState::Listening},
    {2, "智能体思考中。", CharacterState::Thinking},
    {3, "智能体回复中。", CharacterState::Speaking},
    {4, "智能体被打断", std::nullopt},
    {5, "智能体回复完成。", CharacterState::PreIdle},
    {6, "智能体结束聊天", CharacterState::PreIdle},
};

}  // namespace

void Home::OnRoomMessageReceivedHandler(const std::string& roomID, const std::string& userID,
                                        const std::string& message) {
  Log::Info("收到房间内广播消息 " + message);
  HandleAgentReply(roomID, userID, message);
}

// Reads the message once and hands it to one handler by its kind. An unreadable message and a
// std::exception, from the reader or from a handler, both end as logged plain text, so neither
// reaches the room's event callback.
void Home::HandleAgentReply(const std::string&, const std::string& userID,
                            const std::string& message) {
  // Plain text is only logged: it makes no bubble and no transcript entry.
  const auto plainText = [&] {
    Log::Info("普通文本消息 - 用户: " + userID + ", 内容: " + message);
  };
  try {
    const AgentMessage read = AgentMessageReader::Read(message);
    switch (read.kind) {
      case AgentMessage::Kind::Subtitle:
        HandleSubtitle(read.subtitle);
        return;
      case AgentMessage::Kind::ConversationState: {
        // This kind has to carry its Stage: the dereference relies on it.
        const Stage& stage = *read.conversation.Stage;
        Log::Info("收到对话状态消息 - 轮次: {0}, 状态码: {1}, 描述: {2}", read.conversation.RoundID,
                  stage.Code, stage.Description);
        UpdateConversationState(stage.Code);
        return;
      }
      case AgentMessage::Kind::TextUpdate:
        HandleTextUpdate(read.textUpdate);
        return;
      case AgentMessage::Kind::BotExit:
        HandleBotExit();
        return;
      case AgentMessage::Kind::Other:
        plainText();
        return;
      case AgentMessage::Kind::Unreadable:
        Log::Warning("消息不是JSON格式，作为普通文本消息处理: " + read.error);
        plainText();
        return;
    }
  } catch (const std::exception& e) {
    Log::Warning(std::string("消息不是JSON格式，作为普通文本消息处理: ") + e.what());
    plainText();
  }
}

// Adds one subtitle to the chat list and the transcript. The bubble gets the masked and cleaned
// text, the transcript the text as received, so a bubble rebuilt by CreateMessageElement is masked
// and cleaned anew.
void Home::HandleSubtitle(const SubtitleData& subtitle) {
  // What the screen shows is masked as the driver's answers are, before the cleaner's blanks
  // could split a token into pieces too short to be recognised.
  const std::string cleaned = StringCleaner::RemovePunctuation(SecretMask::Shown(subtitle.text));
  Log::Info(" cleanedMessage: " + cleaned);
  // Text left blank by the cleaning is dropped whole, with neither a bubble nor a transcript
  // entry.
  if (platform::UnicodeText::IsNullOrWhiteSpace(cleaned)) {
    return;
  }
  auto bubble = std::make_shared<platform::Label>(cleaned);
  bubble->AddClass("chat_item");
  // The sender's id is text, so the number is compared in decimal form: userId 42 matches "42" but
  // not "042".
  const std::string self = std::to_string(userId);
  Log::Info("收到字幕消息: " + subtitle.userId + "，" + self);
  const bool isUser = subtitle.userId == self;
  if (isUser) {
    bubble->AddClass("chat_self");
  }
  if (chatScrollView != nullptr) {
    chatScrollView->Add(std::move(bubble));
  }
  ChatHistoryManager::Instance().AddMessage(subtitle.text, isUser, subtitle.timestamp);
  ScheduleScrollToBottom();
}

// Applies a correction to the transcript, then rebuilds the whole list from the result and stores
// that same result, so that bubbles and transcript keep telling the same conversation.
void Home::HandleTextUpdate(const TextUpdateMessage& update) {
  Log::Info("收到打断更新消息 - 内容: {0}, 时间戳: {1}", update.content, update.timestamp);
  ChatHistoryManager& transcript = ChatHistoryManager::Instance();
  const auto kept =
      TranscriptRewrite::Apply(transcript.GetAllMessages(), update.timestamp, update.content);
  // Without a result nothing has been cleared yet, so the list and the transcript both stay as
  // they were.
  if (!kept) {
    Log::Warning("未找到时间戳为 {0} 的消息", update.timestamp);
    return;
  }
  if (chatScrollView != nullptr) {
    chatScrollView->Clear();
  }
  for (const ChatMessage& entry : *kept) {
    CreateMessageElement(entry);
  }
  transcript.SetMessages(*kept);
}

// Each exit leaves the room; what follows the leave is only for an exit during onboarding.
void Home::HandleBotExit() {
  Log::Info("收到Bot退出消息 ");
  LeaveRoomAndResetUI();
  if (!isOnBoarding) {
    return;
  }
  // Onboarding ends here: the fade switches the scene to its normal look when fully white.
  isOnBoarding = false;
  if (audioSource != nullptr) {
    audioSource->Stop();
  }
  if (appManager != nullptr && appManager->MutableUserData().has_value()) {
    appManager->MutableUserData()->onboarding = 1;
  }
  FadeAnimation();
}

// A code without a row, such as 7, is logged as unknown and leaves the character's state alone.
void Home::UpdateConversationState(int StateCode) {
  for (const auto& entry : kStateCodes) {
    if (entry.code != StateCode) {
      continue;
    }
    Log::Info(entry.line);
    if (entry.state && behaviourController != nullptr) {
      behaviourController->SetCharacterState(*entry.state);
    }
    return;
  }
  Log::Info("未知状态码: {0}", StateCode);
}

// Needs a held room: without one the mode is not kept for later, only an error is logged.
// NotifyRoomJoinedSuccess therefore announces the mode itself once the room is joined.
void Home::NotifyChatMode(const std::string& mode) {
  const std::string text = ChatMessageModel("chat_form", mode).ToJson();
  if (rtcRoom == nullptr) {
    Log::Error("rtcRoom未创建");
    return;
  }
  rtcRoom->SendRoomMessage(text);
}

}  // namespace app
