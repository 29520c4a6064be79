#pragma once

#include "platform/uitree/UiRect.h"

namespace platform {

class Element;

// Where an element's box lands in document coordinates: a scale and an offset per axis
// (rotation is drawn but not used for placement or picking).
struct UiTransform {
  float scaleX = 1;
  float scaleY = 1;
  float offsetX = 0;
  float offsetY = 0;

  // This transform applied after `inner` maps a point: first inner, then this.
  UiTransform Then(const UiTransform& inner) const {
    return UiTransform{scaleX * inner.scaleX, scaleY * inner.scaleY,
                       offsetX + scaleX * inner.offsetX, offsetY + scaleY * inner.offsetY};
  }
  static UiTransform Offset(float x, float y) { return UiTransform{1, 1, x, y}; }
  // Where an element sits in its parent's box: its laid-out place moved by its translate, and
  // the point of its own box that scale and rotate keep in place.
  struct Placement {
    float x = 0;
    float y = 0;
    float originX = 0;
    float originY = 0;
  };
  static Placement PlacementOf(const Element& element);
  // From an element's own box to its parent's: laid-out place, translate, scale about the
  // transform origin.
  static UiTransform Local(const Element& element);

  float MapX(float x) const { return scaleX * x + offsetX; }
  float MapY(float y) const { return scaleY * y + offsetY; }
  UiRect Map(const UiRect& r) const {
    return UiRect{MapX(r.x), MapY(r.y), r.width * scaleX, r.height * scaleY};
  }
};

}  // namespace platform
