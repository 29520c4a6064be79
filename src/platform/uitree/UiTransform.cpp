#include "platform/uitree/UiTransform.h"

#include "platform/uitree/Element.h"

namespace platform {

UiTransform UiTransform::Local(const Element& element) {
  auto& e = const_cast<Element&>(element);
  const UiRect& r = e.Layout().rect;
  const ComputedStyle& s = e.ComputedNoRefresh();
  const float tx = s.translate.x.ResolveOrZero(r.width);
  const float ty = s.translate.y.ResolveOrZero(r.height);
  const float cx = r.width / 2;
  const float cy = r.height / 2;
  // p -> (r.x + tx) + cx + (p - cx) * scale
  return UiTransform{s.scale.x, s.scale.y, r.x + tx + cx - cx * s.scale.x,
                     r.y + ty + cy - cy * s.scale.y};
}

}  // namespace platform
