#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Body of POST /api/auth/send_code.
struct SendCodeRequest {
  std::string phone_number{};

  template <class V>
  void Visit(V&& v) {
    v("phone_number", phone_number);
  }
};

}  // namespace app
