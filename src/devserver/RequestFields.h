#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace devserver {

// Checked reads of request members. A member that is missing or of another type reads as
// absent, which the endpoints refuse with an ordinary answer rather than a 400.
class RequestFields {
 public:
  // A string member, trimmed of white space.
  static std::optional<std::string> Text(const nlohmann::json& object, std::string_view name);
  // A string member, trimmed; a JSON integer reads as its decimal text.
  static std::optional<std::string> TextOrInteger(const nlohmann::json& object,
                                                  std::string_view name);
  // The phone number rule the app applies before it sends one: 11 characters once trimmed.
  static std::optional<std::string> PhoneNumber(const nlohmann::json& object,
                                                std::string_view name);
};

}  // namespace devserver
