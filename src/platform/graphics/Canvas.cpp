/*
 * Finds the canvas an object belongs to and the order in which canvases are drawn, using a live
 * list that constructor and destructor keep up to date; touch blocking is decided by the images,
 * not here.
 */
#include "platform/graphics/Canvas.h"

#include <algorithm>

#include "platform/engine/LiveList.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Image.h"

namespace platform {

Canvas::Canvas() {
  LiveList<Canvas>::Add(this);
}

Canvas::~Canvas() {
  LiveList<Canvas>::Remove(this);
}

bool Canvas::IsTouchBlocked() {
  const auto& images = Image::Live();
  return std::any_of(images.begin(), images.end(),
                     [](const Image* image) { return image->BlocksTouches(); });
}

Canvas* Canvas::Of(const SceneObject& object) {
  // The walk starts at the object itself, so its own canvas wins over one further up.
  for (const SceneObject* node = &object; node != nullptr; node = node->Parent()) {
    if (Canvas* canvas = node->GetComponent<Canvas>()) {
      return canvas;
    }
  }
  return nullptr;
}

std::vector<Canvas*> Canvas::Drawn() {
  std::vector<Canvas*> drawn;
  for (Canvas* canvas : LiveList<Canvas>::Items()) {
    if (!canvas->IsDestroyed() && canvas->IsActiveAndEnabled()) {
      drawn.push_back(canvas);
    }
  }
  // Stable, so canvases of equal sorting order keep their order in the live list.
  std::stable_sort(drawn.begin(), drawn.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  return drawn;
}

}  // namespace platform
