#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/graphics/Transform.h"

namespace platform {

// The rectangle of a UI object, laid out against its parent's rectangle: its corners sit at
// fractions (anchors) of the parent's, moved by the size delta around the anchored position.
// Its rotation is the transform's, about the pivot. A rectangle with no rectangle above it lays
// out against a parent of size 0, so its size is its size delta.
class RectTransform : public Transform {
 public:
  const glm::vec2& AnchorMin() const { return anchorMin; }
  const glm::vec2& AnchorMax() const { return anchorMax; }
  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  const glm::vec2& AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(const glm::vec2& value) { anchoredPosition = value; }
  const glm::vec2& SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(const glm::vec2& value) { sizeDelta = value; }
  const glm::vec2& Pivot() const { return pivot; }
  void SetPivot(const glm::vec2& value) { pivot = value; }

  // Width and height of the rectangle, before its rotation.
  glm::vec2 Size() const;
  // Changes the size delta so that the rectangle has this size with its anchors as they are.
  void SetSizeWithCurrentAnchors(const glm::vec2& size);

  // Where the rectangle lies, before its rotation, on a canvas of `canvasSize`: (x min, y min,
  // x max, y max), y counted from the bottom. A rectangle with no rectangle above it is anchored
  // to the canvas.
  glm::vec4 RectIn(const glm::vec2& canvasSize) const;
  // The pivot's place on that canvas, the point the rectangle turns about.
  glm::vec2 PivotIn(const glm::vec2& canvasSize) const;

  // The nearest rectangle above this one, if any.
  RectTransform* ParentRect() const;

 private:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
  glm::vec2 pivot{0.5f};
};

}  // namespace platform
