#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Body of POST /api/user/feedback.
struct FeedbackRequest {
  std::string content{};

  template <class V>
  void Visit(V&& v) {
    v("content", content);
  }
};

}  // namespace app
