#pragma once

#include "platform/paint/DisplayItem.h"

namespace platform {

class SceneManager;

// Writes what the scene shows into a display list: below the UI, the main camera's clear colour
// and, where the camera sees them, glows of scenery and figures (each object with a skinned
// mesh); above the UI, the images of the canvases in their sorting order.
class SceneRecorder {
 public:
  // The size of a standing figure, in world units at scale 1.
  static constexpr float kFigureHeight = 1.7f;

  SceneRecorder(DisplayList& list, float width, float height)
      : list(list), width(width), height(height) {}

  void RecordBackdrop(const SceneManager* scenes);
  void RecordOverlays();

 private:
  DisplayList& list;
  float width;
  float height;
};

}  // namespace platform
