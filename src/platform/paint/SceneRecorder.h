#pragma once

#include "platform/paint/DisplayItem.h"
#include "platform/paint/Pictures.h"

namespace platform {

class Canvas;
class RawImage;
class SceneManager;

// Writes what the scene shows into a display list: below the UI, the main camera's clear colour
// and, where the camera sees them, glows of scenery and figures (each object with a skinned
// mesh); above the UI, the images of the canvases in their sorting order, each canvas's raw
// images with a YUV material over its plain images.
class SceneRecorder {
 public:
  // The size of a standing figure, in world units at scale 1.
  static constexpr float kFigureHeight = 1.7f;

  SceneRecorder(DisplayList& list, float width, float height)
      : list(list), width(width), height(height) {}

  // With pictures on the GPU, the clear colour is a backdrop the GPU clears with.
  void RecordBackdrop(const SceneManager* scenes, Pictures pictures = Pictures::Painted);
  // On surfaces, a raw image that has a surface attached is left to it (the window draws it); on
  // the GPU, every picture is the GPU's; otherwise its picture is painted from its material.
  void RecordOverlays(Pictures pictures = Pictures::Painted);

 private:
  void RecordPictures(const Canvas& canvas, Pictures pictures);
  void RecordPicture(const RawImage& image, Pictures pictures);

  DisplayList& list;
  float width;
  float height;
};

}  // namespace platform
