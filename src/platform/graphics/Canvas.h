#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace platform {

// A screen-space overlay: the images under its object are drawn above the scene, canvases of a
// higher sorting order above those of a lower one. With a graphic raycaster its images take
// touches, so that nothing beneath them gets them.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int value) { sortingOrder = value; }
  bool HasGraphicRaycaster() const { return graphicRaycaster; }
  void SetGraphicRaycaster(bool value) { graphicRaycaster = value; }

  // Whether a touch is taken by an overlay right now: some shown image that takes touches sits
  // under an active canvas with a raycaster, and no canvas group between them turns blocking
  // off. Alpha plays no part, so a fully transparent overlay still blocks; nor does the touch's
  // position, as overlays cover the whole screen. The input layer asks before it dispatches.
  static bool IsTouchBlocked();
  // The nearest canvas on `object` or above it, if any.
  static Canvas* Of(const SceneObject& object);
  // Live, active canvases in drawing order: lowest sorting order first.
  static std::vector<Canvas*> Drawn();

 private:
  int sortingOrder = 0;
  bool graphicRaycaster = false;
};

}  // namespace platform
