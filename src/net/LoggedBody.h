#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// A request's or an answer's body as a log line or a failure message shows it: masked
// (SecretMask), and cut after kMaxBytes with its full size said, so an answer under the size
// limit still cannot flood the log.
class LoggedBody {
 public:
  static constexpr size_t kMaxBytes = 4096;

  static std::string Of(std::string_view body);
  // A success answer that is not JSON (a form, a page, a script) holds its values in shapes no
  // masker knows: it is shown by its size alone.
  static std::string OfSuccess(std::string_view body);
  // Whether the body reads as JSON text: an object or an array.
  static bool LooksLikeJson(std::string_view body);
};

}  // namespace app
