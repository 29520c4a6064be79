/*
 * Holds a user's profile as plain fields, which Visit hands by reference and under their JSON
 * names to a visitor that can read or fill them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Answer of GET /api/auth/user/profile_by_token.
struct UserInfoResponse {
  bool success{};
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  int user_id{};
  std::optional<std::string> phone_number{};
  std::optional<std::string> nickname{};
  // Read through SimdRecordReader, a null or absent number leaves 0 here, so 0 may also mean that
  // no age was given.
  int age{};
  int onboarding{};
  int status{};
  // Kept as the text received; nothing here parses or checks it as a time.
  std::optional<std::string> created_at{};
  std::optional<std::string> updated_at{};
  std::optional<std::string> last_login_at{};

  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("timestamp", timestamp);
    v("user_id", user_id);
    v("phone_number", phone_number);
    v("nickname", nickname);
    v("age", age);
    v("onboarding", onboarding);
    v("status", status);
    v("created_at", created_at);
    v("updated_at", updated_at);
    v("last_login_at", last_login_at);
  }
};

}  // namespace app
