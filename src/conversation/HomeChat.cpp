// The main screen's chat: bubbles built from the transcript, the recent history from the backend,
// and the text the user types.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppServices.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/Home.h"
#include "conversation/StringCleaner.h"
#include "conversation/TextChatMessage.h"
#include "net/ChatHistoryResponse.h"
#include "net/NetworkManager.h"
#include "net/SecretMask.h"
#include "platform/engine/Attempt.h"
#include "platform/log/Log.h"
#include "platform/os/KeyboardHandle.h"
#include "platform/os/OsServices.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextField.h"
#include "ui/ScreenToast.h"

namespace app {

using platform::Log;

namespace {

constexpr const char* kEmptyInput = "输入内容不能为空";

std::shared_ptr<platform::Label> Bubble(std::string text, bool isUser) {
  auto bubble = std::make_shared<platform::Label>(std::move(text));
  bubble->AddClass("chat_item");
  if (isUser) {
    bubble->AddClass("chat_self");
  }
  return bubble;
}

// The bubble of a transcript entry; none for one that shows nothing.
std::shared_ptr<platform::Label> MessageBubble(const ChatMessage& message) {
  // Masked before it is cleaned: the cleaner's blanks could split a token into pieces too short
  // to be recognised.
  auto cleaned = StringCleaner::RemovePunctuation(
      message.message_content ? std::optional(SecretMask::Shown(*message.message_content))
                              : std::nullopt);
  if (!cleaned || platform::UnicodeText::IsNullOrWhiteSpace(*cleaned)) {
    return nullptr;
  }
  return Bubble(std::move(*cleaned), message.isUser);
}

}  // namespace

void Home::CreateMessageElement(const ChatMessage& message) {
  if (chatScrollView == nullptr) {
    return;
  }
  if (auto bubble = MessageBubble(message)) {
    chatScrollView->Add(std::move(bubble));
  }
}

void Home::LoadChatHistory() {
  StartRoutine(LoadChatHistoryRoutine());
}

platform::Routine Home::LoadChatHistoryRoutine() {
  // Through the HTTP layer, so that its reactions to 400, 401 and 500 still happen.
  const auto answer =
      co_await platform::Attempt(NetworkManager::Instance().GetAsync<ChatHistoryResponse>(
          "/api/user/recent_messages?uid=" + std::to_string(userId) +
          "&limit=2000&direction=latest"));
  if (!answer || !answer->success) {
    co_return;
  }
  // An answer that says success but carries no list is no history: the bubbles and the
  // transcript stay as they are, together.
  if (!answer->data || !answer->data->messages) {
    co_return;
  }
  ShowHistory(std::move(*answer->data->messages));
}

void Home::ShowHistory(std::vector<ChatMessage> newestFirst) {
  Log::Info("获取聊天历史成功");
  std::reverse(newestFirst.begin(), newestFirst.end());
  auto messages = std::make_shared<const std::vector<ChatMessage>>(std::move(newestFirst));
  if (chatScrollView != nullptr) {
    chatScrollView->Clear();
    // A long history is made a share a frame, the newest bubbles first.
    chatScrollView->PrependOverPasses(
        messages->size(), [messages](size_t i) { return MessageBubble((*messages)[i]); });
  }
  ChatHistoryManager::Instance().SetMessages(*messages);
  ScheduleScrollToBottom();
}

void Home::SendMessage() {
  const std::string text = inputField != nullptr ? inputField->Value() : std::string();
  if (platform::UnicodeText::IsNullOrWhiteSpace(text)) {
    Log::Info(kEmptyInput);
    ScreenToast::Show(std::string(kEmptyInput) + "!");
    return;
  }
  const std::string json = TextChatMessage(text).ToJson();
  // The echo shows the text as typed; a rebuild from the transcript shows it cleaned.
  if (chatScrollView != nullptr) {
    chatScrollView->Add(Bubble(SecretMask::Shown(text), true));
  }
  ChatHistoryManager::Instance().AddMessage(text, true,
                                            AppServices::Current().Os().Clock().NowMilliseconds());
  if (rtcRoom != nullptr) {
    const int64_t result = rtcRoom->SendRoomMessage(json);
    if (result < 0) {
      Log::Error("房间消息发送失败，错误码: {0}", result);
    } else {
      Log::Info("房间消息发送成功，消息ID: {0}", result);
    }
  } else {
    Log::Warning("RTC房间未创建，无法发送消息");
  }
  ScheduleScrollToBottom();
}

void Home::OnClickSend() {
  Log::Info("Click Send!");
  const bool blank =
      inputField == nullptr || platform::UnicodeText::IsNullOrWhiteSpace(inputField->Value());
  SendMessage();
  if (inputField != nullptr) {
    inputField->SetValue("");
  }
  // A sent message ends the editing: the keyboard goes down, as after its own done key.
  if (!blank && keyboard != nullptr) {
    if (keyboard->Active()) {
      keyboard->Finish(platform::KeyboardHandle::Status::LostFocus);
    }
    keyboard.reset();
    if (inputField != nullptr) {
      inputField->Blur();
    }
  }
}

}  // namespace app
