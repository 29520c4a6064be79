#include "platform/uitree/UiTransform.h"

#include "platform/uitree/Element.h"

namespace platform {

namespace {

// Percent as a fraction first, so that the initial 50% is exactly half the size.
float OriginOffset(const Length& origin, float size) {
  return origin.IsPercent() ? size * (origin.value / 100.0f) : origin.ResolveOrZero(size);
}

}  // namespace

UiTransform::Placement UiTransform::PlacementOf(const Element& element) {
  auto& e = const_cast<Element&>(element);
  const UiRect& r = e.Layout().rect;
  const ComputedStyle& s = e.ComputedNoRefresh();
  return Placement{
      r.x + s.translate.x.ResolveOrZero(r.width), r.y + s.translate.y.ResolveOrZero(r.height),
      OriginOffset(s.transformOrigin.x, r.width), OriginOffset(s.transformOrigin.y, r.height)};
}

UiTransform UiTransform::Local(const Element& element) {
  const Placement p = PlacementOf(element);
  const StyleScale& scale = element.ComputedNoRefresh().scale;
  // p -> (x + cx) + (p - cx) * scale
  return UiTransform{scale.x, scale.y, p.x + p.originX - p.originX * scale.x,
                     p.y + p.originY - p.originY * scale.y};
}

}  // namespace platform
