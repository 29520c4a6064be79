#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Fades and gates everything under its object at once: the images there are drawn with their
// alpha times the group's, and take touches only while the group blocks raycasts.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha; }
  // Clamped to 0..1.
  void SetAlpha(float value);
  bool BlocksRaycasts() const { return blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

 private:
  float alpha = 1;
  bool blocksRaycasts = true;
};

}  // namespace platform
