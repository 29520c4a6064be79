#pragma once

#include <string>

#include "conversation/ConversationMessage.h"
#include "conversation/SubtitleData.h"
#include "conversation/TextUpdateMessage.h"

namespace app {

// One room message from the agent, classified for the dispatch.
struct AgentMessage {
  enum class Kind {
    Subtitle,           // "subv": `subtitle` is the first entry of its `data`
    ConversationState,  // "conv": `conversation`, its `Stage` present
    TextUpdate,         // "text_update": `textUpdate`
    BotExit,            // "bot_exit"
    Other,              // a JSON object of another kind or none: plain text
    Unreadable,         // not a JSON object, or a known kind without what its handling needs
  };

  Kind kind = Kind::Other;
  SubtitleData subtitle{};
  ConversationMessage conversation{};
  TextUpdateMessage textUpdate{};
  // Unreadable: why, never quoting the text.
  std::string error{};
};

}  // namespace app
