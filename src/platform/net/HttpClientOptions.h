#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct HttpClientOptions {
  // Certificate authorities to trust instead of the system's (tests bring their own).
  std::string caBundlePath;
  // Idle connections kept open for reuse.
  long maxIdleConnections = 16;
  // Larger answers are refused as a failure, the transfer stopped as soon as the limit is
  // passed; 0 means no limit.
  static constexpr size_t kDefaultMaxAnswerBytes = 16 * 1024 * 1024;
  size_t maxAnswerBytes = kDefaultMaxAnswerBytes;
};

}  // namespace platform
