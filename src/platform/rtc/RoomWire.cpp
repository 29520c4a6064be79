/*
 * Turns the room service's frames into values and back, keeping no state between calls. Control
 * text must pass the depth, syntax and object checks before a caller gets its JSON. Audio frames
 * are cut up by their two length bytes, each checked against the frame's size before it is relied
 * on.
 */
#include "platform/rtc/RoomWire.h"

#include "platform/text/JsonDepth.h"

namespace platform::rtc {

std::optional<nlohmann::json> RoomWire::ReadControl(std::string_view text, std::string* problem) {
  auto refuse = [&](std::string why) -> std::optional<nlohmann::json> {
    if (problem != nullptr) {
      *problem = std::move(why);
    }
    return std::nullopt;
  };
  if (JsonDepth::Exceeds(text)) {
    return refuse("nested deeper than " + std::to_string(JsonDepth::kLimit) + " levels");
  }
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    return refuse("not JSON");
  }
  if (!json.is_object()) {
    return refuse("not a JSON object");
  }
  return json;
}

std::string RoomWire::Compact(const nlohmann::json& frame) {
  return frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RoomWire::Text(const nlohmann::json& frame, const char* name) {
  const auto it = frame.find(name);
  // A caller cannot tell a missing member from an empty one.
  return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string RoomWire::AudioFrame(std::string_view roomId, std::string_view userId,
                                 std::string_view payload) {
  // Ids longer than a length byte can say are cut; the service refuses such ids at join.
  roomId = roomId.substr(0, 255);
  userId = userId.substr(0, 255);
  std::string frame;
  // The 2 is for the two length bytes: ids "r1" and "u7" with a 5-byte payload make 11 bytes.
  frame.reserve(2 + roomId.size() + userId.size() + payload.size());
  frame += static_cast<char>(static_cast<unsigned char>(roomId.size()));
  frame += roomId;
  frame += static_cast<char>(static_cast<unsigned char>(userId.size()));
  frame += userId;
  frame += payload;
  return frame;
}

std::optional<RoomWire::Audio> RoomWire::ReadAudio(std::string_view frame) {
  if (frame.empty()) {
    return std::nullopt;
  }
  const size_t roomLength = static_cast<unsigned char>(frame[0]);
  // Makes sure the user id's length byte exists: with a 2-byte room id it sits at index 3, so at
  // least 4 bytes are needed.
  if (frame.size() < 2 + roomLength) {
    return std::nullopt;
  }
  const size_t userLength = static_cast<unsigned char>(frame[1 + roomLength]);
  const size_t header = 2 + roomLength + userLength;
  // The size check must come before the subtraction, which would otherwise wrap round to a huge
  // number. An empty room id is refused, as a leading zero byte marks a video frame; an empty user
  // id or payload passes.
  if (frame.size() < header || roomLength == 0 || frame.size() - header > kMaxAudioPayloadBytes) {
    return std::nullopt;
  }
  return Audio{std::string(frame.substr(1, roomLength)),
               std::string(frame.substr(2 + roomLength, userLength)),
               std::string(frame.substr(header))};
}

}  // namespace platform::rtc
