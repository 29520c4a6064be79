#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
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
// the player as it comes. The picture goes away when its room goes: left, destroyed (also by
// another left-room handler before this one's turn), or its engine released. Until a peer
// publishes video nothing shows. A frame the player refuses is logged once per stream (room and
// sender) and reason.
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
  void Show(const std::weak_ptr<platform::rtc::Room>& room,
            const platform::rtc::VideoFrameEvent& event);
  // Takes the picture away when the room it came from has gone.
  void ForgetGoneRoom();

  YUVPlayer* player = nullptr;
  std::vector<Watched> watched;
  // The room whose frame is on the player, while one is.
  std::weak_ptr<platform::rtc::Room> showing;
  bool showingAny = false;
  // Stream and reason of each refusal told so far.
  std::set<std::string> told;
  uint64_t received = 0;
  uint64_t shown = 0;
};

}  // namespace app
