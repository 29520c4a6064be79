/*
 * Builds the viewport and content elements and scrolls vertically by moving the viewport's offset
 * through the scroller.
 */
#include "platform/uitree/ScrollView.h"

namespace platform {

ScrollView::ScrollView()
    : viewport(std::make_shared<Element>()), content(std::make_shared<Element>()), scroller(*this) {
  viewport->AddClass(kViewportClass);
  content->AddClass(kContentClass);
  // Inserted directly, because added children go to the content container.
  InsertInHierarchy(0, viewport);
  viewport->Add(content);
}

void ScrollView::ScrollTo(Element& element) {
  if (!content->IsAncestorOf(element)) {
    return;
  }
  const UiRect box = element.LayoutRect();
  float top = box.y;
  // Rectangles are parent-relative, so the ancestors' offsets add up to a position inside the
  // content.
  for (Element* e = element.Parent(); e != nullptr && e != content.get(); e = e->Parent()) {
    top += e->Layout().rect.y;
  }
  const float viewportHeight = viewport->Layout().rect.height;
  const float value = scroller.Value();
  if (top < value) {
    scroller.SetValue(top);
  } else if (top + box.height > value + viewportHeight) {
    // Top 500, height 40 and viewport 300 give 240.
    scroller.SetValue(top + box.height - viewportHeight);
  }
}

}  // namespace platform
