/*
 * Lays out rectangles from anchors, pivot and size delta by recursing through the nearest
 * ancestors that have a rectangle. Size needs no canvas, while RectIn and PivotIn call each other
 * up the chain until the topmost rectangle takes the canvas as its parent.
 */
#include "platform/graphics/RectTransform.h"

#include "platform/engine/SceneObject.h"

namespace platform {

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  anchorMin = min;
  anchorMax = max;
}

// Ancestors without a rectangle are skipped, so plain objects may sit in between.
RectTransform* RectTransform::ParentRect() const {
  for (SceneObject* node = GetSceneObject().Parent(); node != nullptr; node = node->Parent()) {
    if (auto* found = node->GetComponent<RectTransform>()) {
      return found;
    }
  }
  return nullptr;
}

// With no parent rectangle the size is sizeDelta alone, whatever the anchors.
glm::vec2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  const glm::vec2 parentSize = parent != nullptr ? parent->Size() : glm::vec2(0.0f);
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec4 RectTransform::RectIn(const glm::vec2& canvasSize) const {
  const glm::vec2 pivotAt = PivotIn(canvasSize);
  // A pivot of (0.5, 0.5) puts half the size on either side of the pivot point.
  const glm::vec2 min = pivotAt - pivot * Size();
  const glm::vec2 max = min + Size();
  return {min.x, min.y, max.x, max.y};
}

glm::vec2 RectTransform::PivotIn(const glm::vec2& canvasSize) const {
  const RectTransform* parent = ParentRect();
  const glm::vec4 outer = parent != nullptr ? parent->RectIn(canvasSize)
                                            : glm::vec4(0.0f, 0.0f, canvasSize.x, canvasSize.y);
  const glm::vec2 origin(outer.x, outer.y);
  const glm::vec2 size(outer.z - outer.x, outer.w - outer.y);
  // The pivot sits where it lies between the anchors, moved by the anchored position.
  const glm::vec2 anchorAt = anchorMin + (anchorMax - anchorMin) * pivot;
  // With anchors 0.2 and 0.8, pivot 0.5 and a parent 100 wide, the pivot lands 50 from the
  // parent's left edge, plus the anchored position.
  return origin + anchorAt * size + anchoredPosition;
}

// Solves the formula in Size for sizeDelta: to be 150 wide in a parent of 200 with anchors 0 and
// 1, it becomes -50. A later change of the parent's size still stretches the result.
void RectTransform::SetSizeWithCurrentAnchors(const glm::vec2& size) {
  const RectTransform* parent = ParentRect();
  const glm::vec2 parentSize = parent != nullptr ? parent->Size() : glm::vec2(0.0f);
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

}  // namespace platform
