#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/SceneTransitionManager.h"
#include "net/NetworkManager.h"
#include "platform/engine/FrameLoop.h"

// Stepping a session's frames in tests, shared by the fixtures that run the app's screens.
namespace session_steps {

constexpr double kFrame = 1.0 / 60;

// A request is in flight, or its answer waits in the main-thread queue.
inline bool Busy(platform::FrameLoop& loop) {
  return (app::NetworkManager::HasInstance() && app::NetworkManager::Instance().InFlight() > 0) ||
         !loop.Queue().Empty();
}

// Steps frames until `done` holds, giving the HTTP worker real time to answer.
inline bool StepUntil(platform::FrameLoop& loop, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) {
      return true;
    }
    loop.Step(kFrame);
    if (Busy(loop)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return done();
}

inline bool Transitioning() {
  auto* manager = app::SceneTransitionManager::_instance;
  return manager != nullptr && manager->isTransitioning;
}

// Steps until a scene switch has run to its end; answers the scene reached.
inline std::string SettledScene(platform::FrameLoop& loop, int maxFrames) {
  StepUntil(
      loop, [] { return Transitioning(); }, maxFrames);
  StepUntil(
      loop, [] { return !Transitioning(); }, maxFrames);
  return loop.Scenes().ActiveScene().Name();
}

}  // namespace session_steps
