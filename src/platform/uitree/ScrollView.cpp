#include "platform/uitree/ScrollView.h"

#include <algorithm>

namespace platform {

ScrollView::ScrollView()
    : viewport(std::make_shared<Element>()), content(std::make_shared<Element>()), scroller(*this) {
  viewport->AddClass(kViewportClass);
  content->AddClass(kContentClass);
  InsertInHierarchy(0, viewport);
  viewport->Add(content);
}

void ScrollView::ScrollTo(Element& element) {
  if (!content->IsAncestorOf(element)) {
    return;
  }
  const UiRect box = element.LayoutRect();
  float top = box.y;
  for (Element* e = element.Parent(); e != nullptr && e != content.get(); e = e->Parent()) {
    top += e->Layout().rect.y;
  }
  const float viewportHeight = viewport->Layout().rect.height;
  const float value = scroller.Value();
  if (top < value) {
    scroller.SetValue(top);
  } else if (top + box.height > value + viewportHeight) {
    scroller.SetValue(top + box.height - viewportHeight);
  }
}

float Scroller::Value() const {
  Element& viewport = owner.ContentViewport();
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
  return std::max(0.0f, contentBox.y + contentBox.height - viewportBox.height);
}

}  // namespace platform
