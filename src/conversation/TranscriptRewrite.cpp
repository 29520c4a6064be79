/*
 * Cuts a transcript back to an interruption in two passes: the first edits the matching entry in
 * the caller's own list, the second copies the survivors, so the copy carries the new content too.
 */
#include "conversation/TranscriptRewrite.h"

#include <algorithm>

namespace app {

std::optional<std::vector<ChatMessage>> TranscriptRewrite::Apply(
    std::vector<ChatMessage>& transcript, int64_t timestamp,
    const std::optional<std::string>& content) {
  const auto found = std::find_if(transcript.begin(), transcript.end(),
                                  [&](const ChatMessage& m) { return m.created_at == timestamp; });
  if (found == transcript.end()) {
    return std::nullopt;
  }
  found->message_content = content;
  std::vector<ChatMessage> kept;
  kept.reserve(transcript.size());
  for (const ChatMessage& message : transcript) {
    // With `timestamp` 200, an agent entry created at 300 is dropped and a user entry created at
    // 300 stays.
    if (message.created_at <= timestamp || message.isUser) {
      kept.push_back(message);
    }
  }
  return kept;
}

}  // namespace app
