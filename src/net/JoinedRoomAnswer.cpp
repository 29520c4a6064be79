/*
 * Sorts an answer's body into one of three kinds by checking nesting depth, syntax, top-level type
 * and then the `code` member. Each check returns once it decides, so the later ones can rely on a
 * parsed object. A code that does not convert comes back as no value, which is reported as
 * Unreadable.
 */
#include "net/JoinedRoomAnswer.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/text/JsonDepth.h"

namespace app {

namespace {

constexpr int kAgentFailed = 500;

std::optional<int> ToInt(const nlohmann::json& value) {
  // Unsigned goes first because is_number_integer also holds for unsigned values:
  // 18446744073709551615 read as int64_t would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto wide = value.get<uint64_t>();
    return wide <= INT32_MAX ? std::optional<int>(static_cast<int>(wide)) : std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto wide = value.get<int64_t>();
    return wide >= INT32_MIN && wide <= INT32_MAX ? std::optional<int>(static_cast<int>(wide))
                                                  : std::nullopt;
  }
  if (value.is_string()) {
    // Decimal digits only: no sign, no spaces, no fraction.
    const auto& text = value.get_ref<const std::string&>();
    // At most ten characters keep stoll from overflowing: "9999999999" parses and then fails the
    // range check, "0000000500" gives 500.
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const int64_t wide = std::stoll(text);
    return wide <= INT32_MAX ? std::optional<int>(static_cast<int>(wide)) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

JoinedRoomAnswer JoinedRoomAnswer::FromBody(std::string_view body) {
  if (platform::JsonDepth::Exceeds(body)) {
    return {Kind::Unreadable,
            "JSON nested deeper than " + std::to_string(platform::JsonDepth::kLimit) + " levels"};
  }
  // With exceptions turned off, bad syntax yields a discarded value, which the next check catches.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    return {Kind::Unreadable, "the answer is not valid JSON"};
  }
  if (!json.is_object()) {
    return {Kind::Unreadable, std::string("expected a JSON object, not ") + json.type_name()};
  }
  const auto code = json.find("code");
  if (code == json.end() || code->is_null()) {
    return {Kind::Success, ""};
  }
  const auto value = ToInt(*code);
  if (!value) {
    return {Kind::Unreadable, std::string("member 'code' does not convert to an integer (") +
                                  code->type_name() + ")"};
  }
  if (*value != kAgentFailed) {
    return {Kind::Success, ""};
  }
  const auto message = json.find("message");
  return {Kind::AgentFailed, message != json.end() && message->is_string()
                                 ? message->get<std::string>()
                                 : std::string("未知错误")};
}

}  // namespace app
