#pragma once

#include <memory>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/paint/FramePainter.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"

namespace bench {

// The main screen at twice the density (720 × 1560 pixels) with the character in view and 50
// chat bubbles of mixed Chinese and Latin text, half the user's, half the agent's, scrolled to
// the latest: the scene of the paint benchmarks, here painted for the GPU (pictures and
// backdrop left to the compositor). Nothing is painted until the caller paints.
class MainScreen {
 public:
  MainScreen();
  ~MainScreen();
  MainScreen(const MainScreen&) = delete;
  MainScreen& operator=(const MainScreen&) = delete;

  // Records the screen for the GPU and paints what changed; true when it painted.
  bool Paint();

  platform::FramePainter& Painter() { return painter; }
  platform::Label& Bubble(size_t index) { return *bubbles[index]; }

 private:
  platform::FrameLoop loop;
  std::unique_ptr<platform::Document> document;
  std::vector<std::shared_ptr<platform::Label>> bubbles;
  platform::FramePainter painter{360, 780, 2};
};

}  // namespace bench
