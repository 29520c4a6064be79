// The agent's room messages as the main screen reads them: any text is classified without
// throwing, and a subtitle's text cleans to as many UTF-16 units as it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conversation/AgentMessage.h"
#include "conversation/AgentMessageReader.h"
#include "conversation/StringCleaner.h"
#include "platform/text/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::AgentMessage read = app::AgentMessageReader::Read(text);
  if (read.kind == app::AgentMessage::Kind::Subtitle) {
    const std::string& said = read.subtitle.text;
    const std::string cleaned = app::StringCleaner::RemovePunctuation(said);
    if (platform::Utf16::Length(cleaned) != platform::Utf16::Length(said)) {
      std::abort();
    }
  }
  if (read.kind == app::AgentMessage::Kind::ConversationState && !read.conversation.Stage) {
    std::abort();
  }
  // Raw text as a subtitle too: the cleaner takes any bytes.
  const std::string cleaned = app::StringCleaner::RemovePunctuation(std::string(text));
  if (platform::Utf16::Length(cleaned) != platform::Utf16::Length(text)) {
    std::abort();
  }
  return 0;
}
