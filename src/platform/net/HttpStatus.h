#pragma once

#include <string>
#include <string_view>

namespace platform {

class HttpStatus {
 public:
  // The standard reason phrase, or "" for a code without one.
  static std::string_view ReasonPhrase(int code);
  // The symbolic name of a status the app does not handle itself ("BadGateway" for 502), or
  // the code as a number.
  static std::string Name(int code);
};

}  // namespace platform
