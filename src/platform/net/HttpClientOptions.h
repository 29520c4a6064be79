#pragma once

#include <string>

namespace platform {

struct HttpClientOptions {
  // Certificate authorities to trust instead of the system's (tests bring their own).
  std::string caBundlePath;
  // Idle connections kept open for reuse.
  long maxIdleConnections = 16;
};

}  // namespace platform
