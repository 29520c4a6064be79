/*
 * Hosts the assembled character in a Main scene, stepped at a fixed 1/60 s and painted on request.
 */
#include "CharacterScreen.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

namespace bench {

CharacterScreen::CharacterScreen() {
  services.Loop().Scenes().Register(
      "Main", [this](platform::Scene& scene) { objects = app::CharacterAssembly::Build(scene); });
  services.Loop().Scenes().LoadSceneAsync("Main");
  // The load is asynchronous; this frame lets the builder fill objects before callers use them.
  Step();
}

void CharacterScreen::Step() {
  services.Loop().StepNanos(platform::Time::SecondsToFrameNanos(1.0 / 60));
}

void CharacterScreen::Paint() {
  painter.Paint(painter.Record({}, platform::Pictures::OnGpu));
}

}  // namespace bench
