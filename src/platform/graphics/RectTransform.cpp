#include "platform/graphics/RectTransform.h"

#include "platform/engine/SceneObject.h"

namespace platform {

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  anchorMin = min;
  anchorMax = max;
}

RectTransform* RectTransform::ParentRect() const {
  for (SceneObject* node = GetSceneObject().Parent(); node != nullptr; node = node->Parent()) {
    if (auto* found = node->GetComponent<RectTransform>()) {
      return found;
    }
  }
  return nullptr;
}

glm::vec2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  const glm::vec2 parentSize = parent != nullptr ? parent->Size() : glm::vec2(0.0f);
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSizeWithCurrentAnchors(const glm::vec2& size) {
  const RectTransform* parent = ParentRect();
  const glm::vec2 parentSize = parent != nullptr ? parent->Size() : glm::vec2(0.0f);
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

}  // namespace platform
