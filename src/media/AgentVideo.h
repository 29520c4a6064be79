#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/rtc/Room.h"

namespace platform {
class Scene;
}

namespace app {

class YUVPlayer;

// A picture of the agent's video on the main screen: every room of the room library is watched
// for the other peers' video frames, which the room hands over on the main thread; each goes to
// the player as it comes. The picture goes away when the room is left. Until a peer publishes
// video nothing shows.
class AgentVideo : public platform::Component {
 public:
  static constexpr const char* kObjectName = "AgentVideo";
  static constexpr const char* kImageName = "AgentVideoImage";

  // Adds the element to a scene: an overlay canvas with the video image centred in a box of
  // `width` × `height` at its top right corner, which the picture fits in.
  static AgentVideo& AttachTo(platform::Scene& scene, float width = 360, float height = 640);

  YUVPlayer* Player() const { return player; }
  void SetPlayer(YUVPlayer* value) { player = value; }
  // Frames handed to the player, and those it showed.
  uint64_t FramesReceived() const { return received; }
  uint64_t FramesShown() const { return shown; }
  // The first live element of the loaded scenes, if any.
  static AgentVideo* Find();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Watched {
    std::weak_ptr<platform::rtc::Room> room;
    platform::rtc::Room::HandlerId video = 0;
    platform::rtc::Room::HandlerId left = 0;
  };

  void Watch(const std::shared_ptr<platform::rtc::Room>& room);

  YUVPlayer* player = nullptr;
  std::vector<Watched> watched;
  uint64_t received = 0;
  uint64_t shown = 0;
};

}  // namespace app
