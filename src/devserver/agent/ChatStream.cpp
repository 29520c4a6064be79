/*
 * Turns pieces of a streamed reply into sentences: the event parser yields data strings, TakeEvent
 * reads each as JSON, and the splitter gathers the text. All three members keep state between
 * calls, so one object serves one reply.
 */
#include "devserver/agent/ChatStream.h"

#include <nlohmann/json.hpp>

namespace devserver {

bool ChatStream::Feed(std::string_view piece, std::vector<std::string>& sentences) {
  // Sentences from events before an unreadable one stay in the vector.
  for (const std::string& data : events.Feed(piece)) {
    if (!TakeEvent(data, sentences)) {
      return false;
    }
  }
  return true;
}

bool ChatStream::TakeEvent(const std::string& data, std::vector<std::string>& sentences) {
  if (ended) {
    return true;
  }
  if (data == "[DONE]") {
    ended = true;
    return true;
  }
  // With exceptions off, bad JSON gives a discarded value, which fails the object check.
  const auto chunk = nlohmann::json::parse(data, nullptr, false);
  if (!chunk.is_object()) {
    return false;
  }
  const auto choices = chunk.find("choices");
  if (choices == chunk.end() || !choices->is_array()) {
    return false;
  }
  // Usage reports and the like come with no choices.
  if (choices->empty()) {
    return true;
  }
  const auto& choice = choices->front();
  if (!choice.is_object()) {
    return false;
  }
  if (const auto delta = choice.find("delta"); delta != choice.end() && delta->is_object()) {
    const auto content = delta->find("content");
    if (content != delta->end() && content->is_string()) {
      for (std::string& sentence : splitter.Feed(content->get<std::string>())) {
        sentences.push_back(std::move(sentence));
      }
    } else if (content != delta->end() && !content->is_null()) {
      return false;
    }
  }
  // Read after the content, so text in the finishing chunk still counts; a null reason leaves the
  // stream open.
  const auto reason = choice.find("finish_reason");
  if (reason != choice.end() && reason->is_string()) {
    ended = true;
  }
  return true;
}

}  // namespace devserver
