#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/agent/SentenceSplitter.h"
#include "devserver/agent/ServerSentEvents.h"

namespace devserver {

// A streamed chat completion as it arrives: server-sent events, each a JSON chunk whose
// choices[0].delta.content carries the next tokens, until "[DONE]" or a finish reason. The
// tokens come out as whole sentences.
class ChatStream {
 public:
  // The sentences the piece completed; false when the stream cannot be read.
  bool Feed(std::string_view piece, std::vector<std::string>& sentences);
  // The server said the reply is whole.
  bool Ended() const { return ended; }
  // The last sentence, once the reply has ended without a closing mark.
  std::optional<std::string> Rest() { return splitter.Flush(); }

 private:
  bool TakeEvent(const std::string& data, std::vector<std::string>& sentences);

  ServerSentEvents events;
  SentenceSplitter splitter;
  bool ended = false;
};

}  // namespace devserver
