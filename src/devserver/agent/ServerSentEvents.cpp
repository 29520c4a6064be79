/*
 * Feed collects the pieces in `pending`, hands complete lines to TakeLine and keeps the unfinished
 * tail for the next call; TakeLine gathers data until a blank line closes the event.
 */
#include "devserver/agent/ServerSentEvents.h"

namespace devserver {

std::vector<std::string> ServerSentEvents::Feed(std::string_view piece) {
  std::vector<std::string> events;
  pending.append(piece);
  size_t start = 0;
  while (true) {
    const size_t end = pending.find('\n', start);
    if (end == std::string::npos) {
      break;
    }
    std::string_view line(pending.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    TakeLine(line, events);
    start = end + 1;
  }
  pending.erase(0, start);
  return events;
}

void ServerSentEvents::TakeLine(std::string_view line, std::vector<std::string>& events) {
  if (line.empty()) {
    // Lines "data:a" and "data:b" give "a\nb"; the flag lets an empty "data:" count as an event.
    if (hasData) {
      events.push_back(std::move(data));
    }
    data.clear();
    hasData = false;
    return;
  }
  if (!line.starts_with("data:")) {
    return;
  }
  line.remove_prefix(5);
  if (line.starts_with(' ')) {
    line.remove_prefix(1);
  }
  if (hasData) {
    data += '\n';
  }
  data.append(line);
  hasData = true;
}

}  // namespace devserver
