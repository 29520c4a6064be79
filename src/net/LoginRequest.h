#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Body of POST /api/auth/login; referral_code is "" when no invitation code was typed.
struct LoginRequest {
  std::string phone_number{};
  std::string verification_code{};
  std::string referral_code{};

  template <class V>
  void Visit(V&& v) {
    v("phone_number", phone_number);
    v("verification_code", verification_code);
    v("referral_code", referral_code);
  }
};

}  // namespace app
