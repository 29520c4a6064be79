#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::rtc {

// The room service's frames. Control frames are compact JSON text:
//   client → service: {"type":"join","room_id","user_id","token"}, {"type":"message","room_id",
//                     "text"}, {"type":"leave","room_id"}
//   service → client: {"type":"joined","room_id"}, {"type":"refused","room_id","reason"},
//                     {"type":"message","room_id","from","text"}
// Audio frames are binary: one byte of room id length, the room id, one byte of user id length,
// the user id (the sender; the service overwrites what a client claims), then one Opus frame.
// Video frames are binary too and start with a zero byte (see VideoWire).
class RoomWire {
 public:
  struct Audio {
    std::string roomId;
    std::string userId;
    std::string payload;
  };

  // The largest control frame either side reads; a larger one ends the connection. Binary frames
  // of a joined peer may be as large as a video frame (VideoWire::kMaxFrameBytes).
  static constexpr size_t kMaxFrameBytes = 1u << 20;
  // The largest frame the service reads from a connection that has not joined a room: a join
  // with its token fits with room to spare.
  static constexpr size_t kMaxFrameBytesBeforeJoin = 4096;
  // The longest room message text; a longer one is refused when sent and dropped when received.
  static constexpr size_t kMaxMessageBytes = 64 * 1024;
  // One Opus frame is at most this long; an audio frame with more is dropped.
  static constexpr size_t kMaxAudioPayloadBytes = 1275;

  // A control frame's object, or nothing, with why in `problem`: not JSON, not an object, or
  // nested deeper than JsonDepth's limit (checked before parsing).
  static std::optional<nlohmann::json> ReadControl(std::string_view text,
                                                   std::string* problem = nullptr);
  // A control frame's text: compact, non-ASCII characters as they are, bad UTF-8 replaced.
  static std::string Compact(const nlohmann::json& frame);
  // A string member of a control frame; "" when it is missing or of another kind.
  static std::string Text(const nlohmann::json& frame, const char* name);

  static std::string AudioFrame(std::string_view roomId, std::string_view userId,
                                std::string_view payload);
  // Nothing for a frame that does not have that shape or carries more than one Opus frame.
  static std::optional<Audio> ReadAudio(std::string_view frame);
};

}  // namespace platform::rtc
