#pragma once

#include <string>

namespace platform::rtc {

// A room message as the room delivers it.
struct RoomMessageEvent {
  std::string roomId;
  std::string userId;  // the sender
  std::string message;
};

// What the service reports when a room is left; nothing in it is read today.
struct RoomStats {
  double durationSeconds = 0;
};

struct LeftRoomEvent {
  std::string roomId;
  RoomStats stats;
};

struct UserInfo {
  std::string userId;
  std::string extraInfo;
};

enum class RoomProfile { Communication };

struct RoomConfig {
  RoomProfile profile = RoomProfile::Communication;
  bool isAutoPublish = true;
  bool isAutoSubscribeAudio = true;
  bool isAutoSubscribeVideo = true;
};

enum class MediaKind { Audio };

}  // namespace platform::rtc
