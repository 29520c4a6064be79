#include "conversation/ChatHistoryManager.h"

#include <utility>

#include "app/SessionEvents.h"

namespace app {

ChatHistoryManager::ChatHistoryManager() {
  LoadChatHistory();
  // The store lives on, its contents do not: the next user of the phone must not see them.
  SessionEvents::OnSignedOut([this] { ClearHistory(); });
}

ChatHistoryManager& ChatHistoryManager::Instance() {
  static ChatHistoryManager instance;
  return instance;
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
