/*
 * Keeps no offset of its own: the value lives in the viewport's layout node, and its range follows
 * from the current boxes.
 */
#include "platform/uitree/Scroller.h"

#include <algorithm>

#include "platform/uitree/ScrollView.h"

namespace platform {

float Scroller::Value() const {
  Element& viewport = owner.ContentViewport();
  // Called for the refresh; its result is unused.
  viewport.LayoutRect();
  return viewport.Layout().scrollY;
}

void Scroller::SetValue(float value) {
  const float high = HighValue();
  owner.ContentViewport().Layout().scrollY = std::clamp(value, 0.0f, high);
}

float Scroller::HighValue() const {
  Element& viewport = owner.ContentViewport();
  const UiRect viewportBox = viewport.LayoutRect();
  const UiRect contentBox = owner.ContentContainer().Layout().rect;
  // Content shorter than the viewport gives 0, keeping the clamp's bounds ordered.
  return std::max(0.0f, contentBox.y + contentBox.height - viewportBox.height);
}

}  // namespace platform
