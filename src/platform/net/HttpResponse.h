#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpError.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

struct HttpResponse {
  // 0 when no answer arrived.
  int status = 0;
  std::string reason;
  HttpHeaders headers;
  std::string body;
  // Set for transport failures (refused, timed out, bad certificate, not allowed); an answer
  // with any status, 4xx and 5xx included, is not a failure here.
  std::optional<HttpError> error;

  bool Failed() const { return error.has_value(); }
  // The first header of that name, ignoring case.
  std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace platform
