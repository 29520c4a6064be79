#pragma once

#include <string>

namespace platform {

// Why no answer arrived: the transport's error code (a CURLcode) and a readable message.
struct HttpError {
  int code = 0;
  std::string message;
};

}  // namespace platform
