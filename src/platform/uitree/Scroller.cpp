/*
 * Reads and moves a scroll view's offset, which is kept in the viewport element's layout.
 */
#include "platform/uitree/Scroller.h"

#include <algorithm>

#include "platform/uitree/ScrollView.h"

namespace platform {

float Scroller::Value() const {
  Element& viewport = owner.ContentViewport();
  viewport.LayoutRect();
  return viewport.Layout().scrollY;
}

void Scroller::SetValue(float value) {
  const float high = HighValue();
  float& offset = owner.ContentViewport().Layout().scrollY;
  // HighValue() has refreshed the layout by now, so the limit fits the current sizes: with content
  // at y 0 and 500 high in a viewport of 200, asking for 400 gives 300.
  const float next = std::clamp(value, 0.0f, high);
  if (next != offset && owner.Virtualized()) {
    // The window of measured children moves with the offset.
    owner.ContentContainer().MarkLayoutDirty();
  }
  offset = next;
}

float Scroller::HighValue() const {
  Element& viewport = owner.ContentViewport();
  const UiRect viewportBox = viewport.LayoutRect();
  const UiRect contentBox = owner.ContentContainer().Layout().rect;
  return std::max(0.0f, contentBox.y + contentBox.height - viewportBox.height);
}

}  // namespace platform
