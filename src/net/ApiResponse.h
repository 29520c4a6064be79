/*
 * Wraps a payload of type T in the result fields sent around it and offers all of them to a
 * visitor by name.
 */
#pragma once

#include <optional>
#include <string>

namespace app {

// The backend's generic envelope.
template <class T>
struct ApiResponse {
  bool success{};
  std::optional<std::string> message{};
  T data{};
  int code{};

  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("data", data);
    v("code", code);
  }
};

}  // namespace app
