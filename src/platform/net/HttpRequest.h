#pragma once

#include <string>

#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpMethod.h"

namespace platform {

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  // Sent as is. A POST or PUT without a Content-Type header goes out without one.
  std::string body;
  // The whole exchange, connecting included; 0 waits for ever.
  double timeoutSeconds = 0;
  bool followRedirects = true;
};

}  // namespace platform
