// The main screen's side of the agent's room messages: what arrives, the conversation state it
// gives the character, and the chat mode the screen announces.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "character/BehaviourController.h"
#include "conversation/Home.h"
#include "platform/log/Log.h"

namespace app {

using platform::Log;
using CharacterState = BehaviourController::CharacterState;

namespace {

struct StateCode {
  int code;
  const char* line;
  std::optional<CharacterState> state;
};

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

void Home::HandleAgentReply(const std::string&, const std::string& userID,
                            const std::string& message) {
  Log::Info("普通文本消息 - 用户: " + userID + ", 内容: " + message);
}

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

void Home::NotifyChatMode(const std::string& mode) {
  nlohmann::ordered_json record;
  record["msg_type"] = "chat_form";
  record["content"] = mode;
  const std::string text = record.dump();
  if (rtcRoom == nullptr) {
    Log::Error("rtcRoom未创建");
    return;
  }
  rtcRoom->SendRoomMessage(text);
}

void Home::LoadChatHistory() {}

}  // namespace app
