/*
 * Puts a video picture into a scene and feeds it with the frames of the engine's rooms. Each
 * Update first clears a picture whose room has gone, then drops dead rooms from the watch list and
 * subscribes to new ones. Between updates the room's events drive the rest: a frame goes through
 * Show to the player, and leaving resets it. The subscribed handlers hold a bare `this`, so
 * OnDestroy has to take them back.
 */
#include "media/AgentVideo.h"

#include <algorithm>

#include "media/YUVPlayer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/YuvShader.h"
#include "platform/log/Log.h"
#include "platform/rtc/Engine.h"

namespace app {

namespace {
// Above the screen's own UI, below the scene transition's fade.
constexpr int kSortingOrder = 100;
// Streams and reasons told at most; a peer that changes its id for ever cannot fill the log.
constexpr size_t kMaxTold = 64;
}  // namespace

AgentVideo& AgentVideo::AttachTo(platform::Scene& scene, float width, float height) {
  platform::SceneObject& root = scene.CreateObject(kObjectName);
  root.AddComponent<platform::Canvas>().SetSortingOrder(kSortingOrder);
  auto& video = root.AddComponent<AgentVideo>();
  platform::SceneObject& picture = scene.CreateObject(kImageName, &root);
  auto& rect = picture.AddComponent<platform::RectTransform>();
  // Turned about its centre, which stays at the middle of the box whatever the frame's shape.
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({0.5f, 0.5f});
  // Both anchors are the top right corner and the pivot is the centre, so half the box brings it
  // inside: 360 x 640 is placed at (-180, -320).
  rect.SetAnchoredPosition({-width / 2, -height / 2});
  rect.SetSizeDelta({width, height});
  picture.AddComponent<platform::RawImage>().SetMaterial(platform::YuvShader::NewMaterial());
  // The player looks up the rectangle and the raw image once, at its start-up, so both are added
  // and sized before it.
  video.SetPlayer(&picture.AddComponent<YUVPlayer>());
  return video;
}

AgentVideo* AgentVideo::Find() {
  if (!platform::FrameLoop::HasCurrent()) {
    return nullptr;
  }
  return platform::FrameLoop::Current().Scenes().FindComponent<AgentVideo>();
}

void AgentVideo::Update() {
  // Comes before the engine check, so the picture is cleared even when no engine is left.
  ForgetGoneRoom();
  std::erase_if(watched, [](const Watched& entry) {
    const auto room = entry.room.lock();
    return !room || room->IsDestroyed();
  });
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  if (engine == nullptr) {
    return;
  }
  for (const auto& room : engine->Rooms()) {
    const bool known = std::any_of(watched.begin(), watched.end(),
                                   [&](const Watched& entry) { return entry.room.lock() == room; });
    // A destroyed room the engine still lists would otherwise be subscribed to again on each
    // update, since its entry was just erased.
    if (!known && !room->IsDestroyed()) {
      Watch(room);
    }
  }
}

void AgentVideo::Watch(const std::shared_ptr<platform::rtc::Room>& room) {
  Watched entry;
  entry.room = room;
  // The handler keeps the weak pointer: a shared one stored in the room's own subscription would
  // keep the room alive.
  entry.video = room->SubscribeVideoFrame(
      [this, from = entry.room](const platform::rtc::VideoFrameEvent& event) {
        Show(from, event);
      });
  entry.left = room->SubscribeLeft([this](const platform::rtc::LeftRoomEvent&) {
    if (player != nullptr) {
      player->Reset();
    }
    showing.reset();
    showingAny = false;
  });
  watched.push_back(entry);
}

void AgentVideo::Show(const std::weak_ptr<platform::rtc::Room>& room,
                      const platform::rtc::VideoFrameEvent& event) {
  ++received;
  if (player == nullptr || !event.frame) {
    return;
  }
  std::string why;
  // On a refusal `showing` stays as it was, because the player may still hold an earlier frame
  // from that room.
  if (player->SetYUVFrame(*event.frame, &why)) {
    ++shown;
    showing = room;
    showingAny = true;
    return;
  }
  const std::string stream = "of " + event.userId + " in " + event.roomId;
  // The reason without its figures: a stream whose sizes wander still tells each rule once.
  std::string rule = why;
  std::erase_if(rule, [](char c) { return c >= '0' && c <= '9'; });
  // The size is tested first, so once the set is full nothing more is stored or logged. The line
  // itself gives the full reason, figures included.
  if (told.size() < kMaxTold && told.insert(stream + '\n' + rule).second) {
    platform::Log::Warning(
        "Video frames {0} not shown: {1} (further such frames are dropped "
        "without a line)",
        stream, why);
  }
}

// An expired weak pointer looks the same as one never set, so `showingAny` is what tells a
// vanished room from no picture at all.
void AgentVideo::ForgetGoneRoom() {
  if (!showingAny) {
    return;
  }
  const auto room = showing.lock();
  if (room && room->IsJoined()) {
    return;
  }
  if (player != nullptr) {
    player->Reset();
  }
  showing.reset();
  showingAny = false;
}

void AgentVideo::OnDestroy() {
  for (const Watched& entry : watched) {
    // Rooms can outlive this component, and their handlers would then call into a destroyed
    // object.
    if (const auto room = entry.room.lock()) {
      room->UnsubscribeVideoFrame(entry.video);
      room->UnsubscribeLeft(entry.left);
    }
  }
  watched.clear();
  player = nullptr;
}

}  // namespace app
