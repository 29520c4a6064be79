/*
 * Reads members of a JSON request by name and type, with Text as the base that the other two
 * readers build on.
 */
#include "devserver/RequestFields.h"

#include "platform/text/UnicodeText.h"
#include "platform/text/Utf16.h"

namespace devserver {

// Blank is not absent: a member of spaces only yields an empty string, so callers that need
// content check for it.
std::optional<std::string> RequestFields::Text(const nlohmann::json& object,
                                               std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  return platform::UnicodeText::Trim(found->get_ref<const std::string&>());
}

std::optional<std::string> RequestFields::TextOrInteger(const nlohmann::json& object,
                                                        std::string_view name) {
  const auto found = object.find(name);
  // A number with a fraction part, even 18.0, is not an integer here; it falls through to Text and
  // reads as absent.
  if (found != object.end() && found->is_number_integer()) {
    return found->dump();
  }
  return Text(object, name);
}

std::optional<std::string> RequestFields::PhoneNumber(const nlohmann::json& object,
                                                      std::string_view name) {
  auto phone = Text(object, name);
  // Same rule as the client, so the server never turns away a number the app let through.
  if (!phone || platform::Utf16::Length(*phone) != 11) {
    return std::nullopt;
  }
  return phone;
}

}  // namespace devserver
