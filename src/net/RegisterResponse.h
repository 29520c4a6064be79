/*
 * Holds a registration answer as plain fields, which Visit hands one by one, under their JSON
 * names, to the visitor it is given.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Answer of POST /api/auth/complete_register.
struct RegisterResponse {
  bool success{};
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  int user_id{};
  std::optional<std::string> access_token{};
  std::optional<std::string> refresh_token{};
  std::optional<std::string> token_type{};
  // SimdRecordReader does not fill an optional<int>, so after a read through it this stays empty
  // even when the answer carries a number.
  std::optional<int> expires_in{};

  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("timestamp", timestamp);
    v("user_id", user_id);
    v("access_token", access_token);
    v("refresh_token", refresh_token);
    v("token_type", token_type);
    v("expires_in", expires_in);
  }
};

}  // namespace app
