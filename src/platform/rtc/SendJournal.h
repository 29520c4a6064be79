#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace platform::rtc {

// The room messages sent in this launch (on the current frame loop, which keeps the journal),
// refused sends included, in order, with their results: what the automation driver answers for
// "sent". The newest `kKept` are kept, so a long conversation does not grow it without end.
// Main thread only; Record and NewMessageId need a loop.
class SendJournal {
 public:
  struct Entry {
    std::string text;
    int64_t result = 0;
  };

  static constexpr size_t kKept = 1024;

  static void Record(std::string text, int64_t result);
  // The id of a message the service took: 0, 1, 2, ... in this launch.
  static int64_t NewMessageId();
  // The newest entries, oldest first.
  static const std::deque<Entry>& Entries();
  // How many were recorded in this launch, those no longer kept included.
  static uint64_t Recorded();
};

}  // namespace platform::rtc
