#pragma once

#include <memory>

#include "app/AppServices.h"
#include "character/CharacterAssembly.h"
#include "platform/paint/FramePainter.h"

namespace bench {

// The main screen's character as the app assembles it (camera, the 3D model with its animator
// and face), alone on the backdrop at 720 × 1560, stepped at 60 frames a second.
class CharacterScreen {
 public:
  CharacterScreen();

  // One app frame of 1/60 s.
  void Step();
  // Records the screen for the GPU and paints what changed.
  void Paint();

  platform::FramePainter& Painter() { return painter; }
  app::CharacterAssembly::Objects& Objects() { return objects; }

 private:
  app::AppServices services;
  app::CharacterAssembly::Objects objects;
  platform::FramePainter painter{360, 780, 2};
};

}  // namespace bench
