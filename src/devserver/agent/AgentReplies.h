#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What the agent says, by fixed rules, in Chinese: the same text always gets the same reply (the
// time of day aside). A reply is a list of whole sentences, each its own subtitle.
class AgentReplies {
 public:
  struct Reply {
    std::vector<std::string> sentences;
    // The agent leaves once it has said this.
    bool farewell = false;
  };

  static constexpr const char* kName = "小伴";

  // A typed text; `nowMilliseconds` (Unix epoch) is read when it asks for the time.
  static Reply ForText(std::string_view text, int64_t nowMilliseconds);
  // A spoken turn: speech is not transcribed, so it gets the same answer each time.
  static Reply ForSpeech();
  // The first conversation of a new user.
  static Reply Onboarding();
};

}  // namespace devserver
