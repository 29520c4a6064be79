#pragma once

#include <string>

namespace app {

// "bot_exit": the agent leaves the conversation.
struct BotExitMessage {
  std::string msg_type{};

  template <class V>
  void Visit(V&& v) {
    v("msg_type", msg_type);
  }
};

}  // namespace app
