#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rtc {

// Every room message sent in this process, refused sends included, in order, with its result:
// what the automation driver answers for "sent". Main thread only.
class SendJournal {
 public:
  struct Entry {
    std::string text;
    int64_t result = 0;
  };

  static void Record(std::string text, int64_t result);
  static const std::vector<Entry>& Entries();
  static void Clear();
};

}  // namespace platform::rtc
