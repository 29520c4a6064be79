#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// The text form of the time stamps in answers ("timestamp", "created_at" and the like).
class IsoTime {
 public:
  // Unix epoch milliseconds as "2024-05-01T08:30:00.123Z".
  static std::string FromMilliseconds(int64_t milliseconds);
};

}  // namespace devserver
