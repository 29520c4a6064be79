#include "net/JoinedRoomAnswer.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/text/JsonDepth.h"
#include "platform/text/UnicodeText.h"

namespace app {

namespace {

constexpr int kAgentFailed = 500;

std::optional<int> ToInt(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto wide = value.get<uint64_t>();
      return wide <= INT32_MAX ? std::optional<int>(static_cast<int>(wide)) : std::nullopt;
    }
    const auto wide = value.get<int64_t>();
    return wide >= INT32_MIN && wide <= INT32_MAX ? std::optional<int>(static_cast<int>(wide))
                                                  : std::nullopt;
  }
  if (value.is_number_float()) {
    // Checked before the cast, which is undefined out of range.
    const double d = value.get<double>();
    if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
      return static_cast<int>(d);
    }
    return std::nullopt;
  }
  if (value.is_string()) {
    return platform::UnicodeText::ParseInt(
        platform::UnicodeText::Trim(value.get_ref<const std::string&>()));
  }
  return std::nullopt;
}

}  // namespace

JoinedRoomAnswer JoinedRoomAnswer::FromBody(std::string_view body) {
  if (platform::JsonDepth::Exceeds(body)) {
    return {Kind::Unreadable,
            "JSON nested deeper than " + std::to_string(platform::JsonDepth::kLimit) + " levels"};
  }
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    return {Kind::Unreadable, "the answer is not valid JSON"};
  }
  if (!json.is_object()) {
    return {Kind::Unreadable, std::string("expected a JSON object, not ") + json.type_name()};
  }
  const auto code = json.find("code");
  if (code == json.end()) {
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
