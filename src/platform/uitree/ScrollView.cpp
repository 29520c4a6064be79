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

}  // namespace platform

namespace platform {

void ScrollView::SetVirtualized(bool on) {
  if (content->Layout().line.lazy == on) {
    return;
  }
  content->Layout().line.lazy = on;
  content->Layout().line.Invalidate(0);
  content->MarkLayoutDirty();
}

bool ScrollView::Virtualized() const {
  return content->Layout().line.lazy;
}

std::pair<size_t, size_t> ScrollView::ChildrenInView(float margin) {
  const auto& children = content->HierarchyChildren();
  if (!Virtualized()) {
    return {0, children.size()};
  }
  viewport->LayoutRect();
  const float top = viewport->Layout().scrollY - content->Layout().rect.y - margin;
  const float bottom = top + viewport->Layout().rect.height + 2 * margin;
  // A virtualized content is a stacked column: its children's boxes go down in order.
  const auto first = std::partition_point(children.begin(), children.end(),
                                          [&](const std::shared_ptr<Element>& e) {
                                            const UiRect& r = e->Layout().rect;
                                            return r.y + r.height < top;
                                          });
  const auto last = std::partition_point(
      first, children.end(),
      [&](const std::shared_ptr<Element>& e) { return e->Layout().rect.y <= bottom; });
  return {static_cast<size_t>(first - children.begin()),
          static_cast<size_t>(last - children.begin())};
}

}  // namespace platform
