#include "conversation/ChatHistoryManager.h"

#include <memory>
#include <utility>

#include "app/AppServices.h"
#include "app/SessionEvents.h"
#include "platform/engine/ObjectSlots.h"

namespace app {

ChatHistoryManager::ChatHistoryManager() {
  LoadChatHistory();
  // The store lives on, its contents do not: the next user of the phone must not see them.
  SessionEvents::OnSignedOut([this] { ClearHistory(); });
}

ChatHistoryManager& ChatHistoryManager::Instance() {
  return AppServices::Current().Slots().Get<ChatHistoryManager>(
      [] { return std::unique_ptr<ChatHistoryManager>(new ChatHistoryManager()); });
}

void ChatHistoryManager::AddMessage(std::optional<std::string> content, bool isUser,
                                    int64_t timestamp) {
  chatHistory.messages.emplace_back(std::move(content), isUser, timestamp);
}

void ChatHistoryManager::SetMessages(const std::vector<ChatMessage>& newMessages) {
  // Assignment, not clear-and-append: handed its own list, the store keeps it whole.
  chatHistory.messages = newMessages;
}

std::vector<ChatMessage>& ChatHistoryManager::GetAllMessages() {
  return chatHistory.messages;
}

void ChatHistoryManager::ClearHistory() {
  chatHistory.messages.clear();
}

void ChatHistoryManager::LoadChatHistory() {
  chatHistory = ChatHistory{};
}

}  // namespace app
