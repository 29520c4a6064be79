#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

// The room messages between the app and the agent, as compact JSON: what the agent sends
// (subtitles, state codes, the rewrite of an interrupted reply, its exit) and the two it reads.
class AgentMessages {
 public:
  enum class Stage {
    Listening = 1,
    Thinking = 2,
    Replying = 3,
    Interrupted = 4,
    Replied = 5,
  };

  struct Incoming {
    std::string type;  // "text_chat" or "chat_form"
    std::string content;
  };

  static std::string Subtitle(const std::string& text, int64_t timestamp, const std::string& userId,
                              int round, int sequence);
  static std::string StageChange(Stage stage, int64_t eventTime, const std::string& userId,
                                 int round);
  static std::string TextUpdate(const std::string& content, int64_t timestamp);
  static std::string BotExit();

  // A typed text or a chat mode; none for anything else, JSON or not.
  static std::optional<Incoming> Read(const std::string& text);
};

}  // namespace devserver
