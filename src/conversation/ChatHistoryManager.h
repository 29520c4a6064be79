#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversation/ChatHistory.h"

namespace app {

// The launch's transcript, kept in memory only. Made on first use and kept by the app's services
// until they go (the end of the process, or a new launch), across scenes; a sign-out empties it.
// Main thread only.
class ChatHistoryManager {
 public:
  static ChatHistoryManager& Instance();

  ChatHistoryManager(const ChatHistoryManager&) = delete;
  ChatHistoryManager& operator=(const ChatHistoryManager&) = delete;

  ChatHistory chatHistory;

  // Appends a new entry made on this device.
  void AddMessage(std::optional<std::string> content, bool isUser, int64_t timestamp);
  // Replaces the entries with copies of the given ones.
  void SetMessages(const std::vector<ChatMessage>& newMessages);
  // The live list: changing an entry through it changes the transcript.
  std::vector<ChatMessage>& GetAllMessages();
  void ClearHistory();
  // A fresh, empty history; nothing is read from storage.
  void LoadChatHistory();

 private:
  ChatHistoryManager();
};

}  // namespace app
