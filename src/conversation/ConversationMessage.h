#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversation/Stage.h"

namespace app {

// "conv": the agent's conversation state. A message without a `Stage` object cannot be acted on.
struct ConversationMessage {
  int64_t EventTime{};
  int RoundID{};
  std::optional<app::Stage> Stage{};
  std::string TaskId{};
  std::string UserID{};
  std::string msg_type{};

  template <class V>
  void Visit(V&& v) {
    v("EventTime", EventTime);
    v("RoundID", RoundID);
    v("Stage", Stage);
    v("TaskId", TaskId);
    v("UserID", UserID);
    v("msg_type", msg_type);
  }
};

}  // namespace app
