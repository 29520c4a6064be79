#pragma once

#include <string>
#include <utility>

#include "conversation/ChatMessageModel.h"

namespace app {

// The text the user typed, as it goes into the room (untrimmed); written like any other
// message the app sends.
struct TextChatMessage : ChatMessageModel {
  explicit TextChatMessage(std::string typed) : ChatMessageModel("text_chat", std::move(typed)) {}
};

}  // namespace app
