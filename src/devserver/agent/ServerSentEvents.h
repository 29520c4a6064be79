#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Reads a text/event-stream as it arrives, in pieces cut anywhere: the data of each event once
// the blank line that ends it has arrived. Comments, event names and ids are skipped.
class ServerSentEvents {
 public:
  std::vector<std::string> Feed(std::string_view piece);

 private:
  void TakeLine(std::string_view line, std::vector<std::string>& events);

  std::string pending;
  std::string data;
  bool hasData = false;
};

}  // namespace devserver
