/*
 * Connects the video of the engine's rooms to a player on an overlay canvas. AttachTo builds the
 * canvas and the picture and hands over the player; from then on Update looks for rooms not yet
 * watched and subscribes to them. Frames then reach the player through the subscribed handlers,
 * not through Update, and OnDestroy takes those handlers back.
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
#include "platform/rtc/Engine.h"

namespace app {

namespace {
// Above the screen's own UI, below the scene transition's fade.
constexpr int kSortingOrder = 100;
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
  // Anchored to the top right corner but placed by its centre, the box needs an offset of half its
  // size: 360 x 640 gives (-180, -320).
  rect.SetAnchoredPosition({-width / 2, -height / 2});
  rect.SetSizeDelta({width, height});
  picture.AddComponent<platform::RawImage>().SetMaterial(platform::YuvShader::NewMaterial());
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
  // Rooms are held weakly, so an entry neither keeps its room alive nor outlasts it. Pruning comes
  // before the engine check, so it happens even when there is no engine.
  std::erase_if(watched, [](const Watched& entry) {
    const auto room = entry.room.lock();
    return !room || room->IsDestroyed();
  });
  platform::rtc::Engine* engine = platform::rtc::Engine::Current();
  if (engine == nullptr) {
    return;
  }
  for (const auto& room : engine->Rooms()) {
    // Without this check a room would be subscribed again on each Update, and its frames counted
    // several times.
    const bool known = std::any_of(watched.begin(), watched.end(),
                                   [&](const Watched& entry) { return entry.room.lock() == room; });
    if (!known && !room->IsDestroyed()) {
      Watch(room);
    }
  }
}

void AgentVideo::Watch(const std::shared_ptr<platform::rtc::Room>& room) {
  Watched entry;
  entry.room = room;
  // Both handlers capture this, which is why their ids are kept for OnDestroy. A frame counts as
  // received even with no player set, and as shown only if the player accepts it.
  entry.video = room->SubscribeVideoFrame([this](const platform::rtc::VideoFrameEvent& event) {
    ++received;
    if (player != nullptr && event.frame && player->SetYUVFrame(*event.frame)) {
      ++shown;
    }
  });
  entry.left = room->SubscribeLeft([this](const platform::rtc::LeftRoomEvent&) {
    if (player != nullptr) {
      player->Reset();
    }
  });
  watched.push_back(entry);
}

void AgentVideo::OnDestroy() {
  // A room that is already gone fails to lock and needs no unsubscribing.
  for (const Watched& entry : watched) {
    if (const auto room = entry.room.lock()) {
      room->UnsubscribeVideoFrame(entry.video);
      room->UnsubscribeLeft(entry.left);
    }
  }
  watched.clear();
  player = nullptr;
}

}  // namespace app
