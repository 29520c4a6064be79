/*
 * Holds the outcome of a login, the session's tokens and the account's onboarding state, and
 * offers them field by field to the JSON helpers. JsonRecord leaves a field alone when its member
 * is missing or null, so numbers then stay 0, flags false and strings absent.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Answer of POST /api/auth/login. invitation_used: 0 accepted, 1 already used, 2 unknown.
struct LoginResponse {
  bool success{};
  std::optional<std::string> message{};
  std::optional<std::string> timestamp{};
  int user_id{};
  std::optional<std::string> user_status{};
  std::optional<std::string> access_token{};
  std::optional<std::string> refresh_token{};
  std::optional<std::string> token_type{};
  int expires_in{};
  bool onboarding_completed{};
  bool profile_completed{};
  int invitation_used{};

  // The quoted names are the JSON member names, so they must match the backend's spelling.
  template <class V>
  void Visit(V&& v) {
    v("success", success);
    v("message", message);
    v("timestamp", timestamp);
    v("user_id", user_id);
    v("user_status", user_status);
    v("access_token", access_token);
    v("refresh_token", refresh_token);
    v("token_type", token_type);
    v("expires_in", expires_in);
    v("onboarding_completed", onboarding_completed);
    v("profile_completed", profile_completed);
    v("invitation_used", invitation_used);
  }
};

}  // namespace app
