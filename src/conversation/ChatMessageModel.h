#pragma once

#include <string>

namespace app {

// A message the app sends into the room: a kind and its content. The chat mode goes as
// ("chat_form", "audio" or "text").
struct ChatMessageModel {
  std::string msg_type{};
  std::string content{};

  ChatMessageModel() = default;
  ChatMessageModel(std::string msgType, std::string messageContent);

  // One compact object, `msg_type` then `content`, strings escaped as JSON requires and other
  // characters as they are (bytes that are not UTF-8 become U+FFFD). Never throws.
  std::string ToJson() const;

  template <class V>
  void Visit(V&& v) {
    v("msg_type", msg_type);
    v("content", content);
  }
};

}  // namespace app
