/*
 * Lays out a one-colour rectangle and works out its effective alpha and whether it takes touches.
 * Both answers come from walking up the parents as far as the nearest canvas, and nothing is
 * cached, so a changed group or canvas counts at the next call.
 */
#include "platform/graphics/Image.h"

#include <algorithm>

#include "platform/engine/LiveList.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGroup.h"

namespace platform {

Image::Image() {
  LiveList<Image>::Add(this);
}

Image::~Image() {
  LiveList<Image>::Remove(this);
}

const std::vector<Image*>& Image::Live() {
  return LiveList<Image>::Items();
}

void Image::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  anchorMin = min;
  anchorMax = max;
}

void Image::SetOffsets(const glm::vec2& min, const glm::vec2& max) {
  offsetMin = min;
  offsetMax = max;
}

void Image::StretchToFill() {
  SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
}

// With both anchors at 0.5 and offsets of -50 and 50, a 200 by 100 parent gives (50, 0, 150, 100).
glm::vec4 Image::RectIn(const glm::vec2& size) const {
  const glm::vec2 min = anchorMin * size + offsetMin;
  const glm::vec2 max = anchorMax * size + offsetMax;
  return {min.x, min.y, max.x, max.y};
}

Canvas* Image::GetCanvas() const {
  return Canvas::Of(GetSceneObject());
}

float Image::DrawnAlpha() const {
  float alpha = color.a;
  for (SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
    if (CanvasGroup* group = object->GetComponent<CanvasGroup>(); group && group->Enabled()) {
      alpha *= group->Alpha();
    }
    // Checked after the group, so a group on the canvas's own object still counts while those
    // above it don't.
    if (object->GetComponent<Canvas>() != nullptr) {
      break;
    }
  }
  return alpha;
}

bool Image::BlocksTouches() const {
  if (IsDestroyed() || !raycastTarget || !IsActiveAndEnabled()) {
    return false;
  }
  for (SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
    if (CanvasGroup* group = object->GetComponent<CanvasGroup>();
        group && group->Enabled() && !group->BlocksRaycasts()) {
      return false;
    }
    // The nearest canvas settles it alone; one further up is never asked.
    if (Canvas* canvas = object->GetComponent<Canvas>()) {
      return canvas->Enabled() && canvas->HasGraphicRaycaster();
    }
  }
  // No canvas anywhere above.
  return false;
}

}  // namespace platform
