#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Answer of POST /api/user/feedback; code 200 means accepted.
struct FeedbackResponse {
  int code{};
  std::optional<std::string> message{};

  template <class V>
  void Visit(V&& v) {
    v("code", code);
    v("message", message);
  }
};

}  // namespace app
