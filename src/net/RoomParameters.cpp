/*
 * Turns the text of a room answer into RoomParameters, or nullopt when something required is
 * missing or of the wrong kind. The checks go from the outside in: nesting depth, syntax,
 * envelope, then the members. The helpers report a bad member as nullopt, so a single test at the
 * end decides and no partly filled result gets out.
 */
#include "net/RoomParameters.h"

#include <nlohmann/json.hpp>

#include "platform/text/JsonDepth.h"

namespace app {

namespace {

std::optional<std::string> Text(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// Ids travel as strings or as non-negative integers; an integer stands for its decimal text.
std::optional<std::string> Id(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found != object.end() && found->is_number_integer()) {
    // The parser stores integers written without a minus sign as unsigned, so -5 is refused here
    // while 42 becomes "42".
    if (!found->is_number_unsigned()) {
      return std::nullopt;
    }
    return found->dump();
  }
  return Text(object, name);
}

std::optional<int64_t> Int64(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) {
    return std::nullopt;
  }
  // 9223372036854775808 is a valid unsigned value but one more than int64_t can hold.
  if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return found->get<int64_t>();
}

}  // namespace

std::optional<RoomParameters> RoomParameters::FromAnswer(std::string_view body) {
  if (platform::JsonDepth::Exceeds(body)) {
    return std::nullopt;
  }
  // With exceptions turned off, bad syntax yields a discarded value, which the object check below
  // refuses.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  const auto success = json.find("success");
  const auto data = json.find("data");
  // The order matters: an end iterator must not be dereferenced, and get<bool> throws on another
  // kind.
  if (success == json.end() || !success->is_boolean() || !success->get<bool>() ||
      data == json.end() || !data->is_object()) {
    return std::nullopt;
  }
  auto appId = Text(*data, "app_id");
  auto roomId = Id(*data, "room_id");
  auto userId = Id(*data, "user_id");
  auto token = Text(*data, "rtc_token");
  const auto expires = Int64(*data, "rtc_token_expire_time");
  // Only presence is tested, so an empty string passes.
  if (!appId || !roomId || !userId || !token || !expires) {
    return std::nullopt;
  }
  return RoomParameters{std::move(*appId), std::move(*roomId), std::move(*userId),
                        std::move(*token), *expires};
}

}  // namespace app
