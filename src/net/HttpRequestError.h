#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A failed request as the HTTP layer reports it: a refused status, an answer that is not the
// expected record, or a transport failure. The message is safe to log: bodies in it are masked.
class HttpRequestError : public std::runtime_error {
 public:
  explicit HttpRequestError(const std::string& message, int status = 0)
      : std::runtime_error(message), statusCode(status) {}

  // The HTTP status of the answer, or 0 when none arrived.
  int StatusCode() const { return statusCode; }

 private:
  int statusCode;
};

}  // namespace app
