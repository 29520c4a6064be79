#pragma once

#include <string_view>

#include "conversation/AgentMessage.h"

namespace app {

// Reads the text of a room message from the agent. The text is parsed once; the kinds are then
// told apart by `msg_type` ("subv", "conv", "text_update", "bot_exit", exact and case-sensitive).
//
// Reading is lenient, member by member: a member that is missing or of another JSON kind leaves
// its field empty (string ""; nullable string absent; number 0; boolean false; `Stage` absent). An
// escaped UTF-16 surrogate without its other half (a reply cut inside an emoji) reads as U+FFFD. A
// number read into a 32-bit field counts only when it is a whole number in that range, and one read
// into a 64-bit field when it is a whole number in the signed 64-bit range (1e3 is 1000, 1.5 is
// absent). When a member appears twice, the later one counts. Text that is not UTF-8, not JSON, not
// an object, or nested deeper than JsonDepth's limit is Unreadable, and so is text with an integer
// written out beyond the 64-bit range (the parser refuses it); so is a "subv" whose `data` has no
// first element that is an object, and a "conv" without a `Stage` object. Never throws.
class AgentMessageReader {
 public:
  static AgentMessage Read(std::string_view text);
};

}  // namespace app
