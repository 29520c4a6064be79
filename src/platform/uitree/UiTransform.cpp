#include "platform/uitree/UiTransform.h"

#include "platform/uitree/Element.h"

namespace platform {

namespace {

// Percent as a fraction first, so that the initial 50% is exactly half the size.
float OriginOffset(const Length& origin, float size) {
  return origin.IsPercent() ? size * (origin.value / 100.0f) : origin.ResolveOrZero(size);
}

}  // namespace

UiTransform UiTransform::Local(const Element& element) {
  auto& e = const_cast<Element&>(element);
  const UiRect& r = e.Layout().rect;
  const ComputedStyle& s = e.ComputedNoRefresh();
  const float tx = s.translate.x.ResolveOrZero(r.width);
  const float ty = s.translate.y.ResolveOrZero(r.height);
  const float cx = OriginOffset(s.transformOrigin.x, r.width);
  const float cy = OriginOffset(s.transformOrigin.y, r.height);
  // p -> (r.x + tx) + cx + (p - cx) * scale
  return UiTransform{s.scale.x, s.scale.y, r.x + tx + cx - cx * s.scale.x,
                     r.y + ty + cy - cy * s.scale.y};
}

}  // namespace platform
