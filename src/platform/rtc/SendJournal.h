#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rtc {

// Every room message sent in this launch (on the current frame loop, which keeps the journal),
// refused sends included, in order, with its result: what the automation driver answers for
// "sent". Main thread only; Record and NewMessageId need a loop.
class SendJournal {
 public:
  struct Entry {
    std::string text;
    int64_t result = 0;
  };

  static void Record(std::string text, int64_t result);
  // The id of a message the service took: 0, 1, 2, ... in this launch.
  static int64_t NewMessageId();
  static const std::vector<Entry>& Entries();
  static void Clear();
};

}  // namespace platform::rtc
