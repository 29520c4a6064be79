#include "net/SecretMask.h"

#include <array>
#include <nlohmann/json.hpp>

namespace app {

namespace {

constexpr std::array<std::string_view, 5> kSecretMembers = {
    "access_token", "refresh_token", "token", "rtc_token", "verification_code"};

bool IsSecret(std::string_view member) {
  for (std::string_view secret : kSecretMembers) {
    if (member == secret) {
      return true;
    }
  }
  return false;
}

// Returns whether anything was masked.
bool Mask(nlohmann::ordered_json& value) {
  bool masked = false;
  if (value.is_object()) {
    for (auto& [key, member] : value.items()) {
      if (IsSecret(key) && !member.is_null()) {
        member = "***";
        masked = true;
      } else {
        masked = Mask(member) || masked;
      }
    }
  } else if (value.is_array()) {
    for (auto& item : value) {
      masked = Mask(item) || masked;
    }
  }
  return masked;
}

}  // namespace

std::string SecretMask::Apply(std::string_view body) {
  // Cheap refusal first: most bodies carry no secret member at all. A member name may only hide
  // behind escapes, so a body with any escape is always parsed.
  bool mayHold = body.find("\\u") != std::string_view::npos;
  for (std::string_view secret : kSecretMembers) {
    if (body.find(secret) != std::string_view::npos) {
      mayHold = true;
      break;
    }
  }
  if (!mayHold) {
    return std::string(body);
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    return std::string(body);
  }
  if (!Mask(json)) {
    return std::string(body);
  }
  return json.dump();
}

}  // namespace app
