#pragma once

#include <optional>
#include <string>

namespace app {

// The signed-in user, as the last successful profile fetch described them.
struct UserData {
  int user_id{};
  std::optional<std::string> access_token{};
  std::optional<std::string> phone_number{};
  std::optional<std::string> nickname{};
  int age{};
  int onboarding{};

  bool is_user_inComplete() const { return !nickname.has_value() || age == 0; }
  bool is_onboarding() const { return onboarding == 0; }
};

}  // namespace app
