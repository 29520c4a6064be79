#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace platform {

class Canvas;

// A rectangle of one colour on a canvas. Its rectangle is given as in a layout of anchors: the
// corners sit at fractions (anchor min and max) of the parent rectangle, moved by pixel
// offsets.
class Image : public Component {
 public:
  Image();
  ~Image() override;

  // Red, green, blue and alpha, each 0..1.
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& value) { color = value; }
  const glm::vec2& AnchorMin() const { return anchorMin; }
  const glm::vec2& AnchorMax() const { return anchorMax; }
  const glm::vec2& OffsetMin() const { return offsetMin; }
  const glm::vec2& OffsetMax() const { return offsetMax; }
  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  void SetOffsets(const glm::vec2& min, const glm::vec2& max);
  // Anchors from (0, 0) to (1, 1), offsets 0: the whole of the parent rectangle.
  void StretchToFill();
  // The rectangle within a parent of `size` pixels: (x min, y min, x max, y max).
  glm::vec4 RectIn(const glm::vec2& size) const;

  // Whether it takes touches when its canvas has a raycaster.
  bool RaycastTarget() const { return raycastTarget; }
  void SetRaycastTarget(bool value) { raycastTarget = value; }

  // The nearest canvas on this object or above it, if any.
  Canvas* GetCanvas() const;
  // The alpha it is drawn with: its colour's alpha times that of every enabled canvas group
  // between it and its canvas.
  float DrawnAlpha() const;
  // Shown, a touch target, under an active canvas with a raycaster, and no enabled canvas group
  // on the way turns blocking off.
  bool BlocksTouches() const;

  static const std::vector<Image*>& Live();

 private:
  glm::vec4 color{1.0f};
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 offsetMin{0.0f};
  glm::vec2 offsetMax{0.0f};
  bool raycastTarget = true;
};

}  // namespace platform
