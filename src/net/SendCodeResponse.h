/*
 * Carries the answer as plain fields that Visit offers by JSON name; a field the visitor leaves
 * alone keeps its false or empty default.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Answer of POST /api/auth/send_code.
struct SendCodeResponse {
  bool success{};
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  bool need_invitation{};

  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("timestamp", timestamp);
    v("need_invitation", need_invitation);
  }
};

}  // namespace app
