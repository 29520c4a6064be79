#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Body of POST /api/auth/complete_register; the age travels as the typed digits.
struct RegisterRequest {
  std::optional<std::string> phone_number{};
  std::optional<std::string> nickname{};
  std::optional<std::string> age{};
  std::optional<std::string> access_token{};

  template <class V>
  void Visit(V&& v) {
    v("phone_number", phone_number);
    v("nickname", nickname);
    v("age", age);
    v("access_token", access_token);
  }
};

}  // namespace app
