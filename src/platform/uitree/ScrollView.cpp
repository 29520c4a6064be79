#include "platform/uitree/ScrollView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/uitree/ElementScheduler.h"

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

void ScrollView::PrependOverPasses(size_t count, RowMaker make) {
  // An earlier run is finished first: its rows go between these and the list's.
  while (pending.left > 0) {
    PrependShare();
  }
  pending = Pending{count, std::move(make), ++runs, true};
  if (GetDocument() == nullptr) {
    while (pending.left > 0) {
      PrependShare();
    }
  } else {
    PrependShare();
  }
  if (pending.left > 0) {
    SchedulePass();
  } else {
    pending = Pending{};
  }
}

void ScrollView::PrependShare() {
  // What shows stays in place: the scroll value moves by what the first row shown moves. (The
  // layout right after the insertion looks at the old offset, which now falls on other rows;
  // what it corrects there is above that row and counted in its move.)
  const auto& rowsNow = content->HierarchyChildren();
  Element* shown = nullptr;
  float shownTop = 0;
  float value = 0;
  if (GetDocument() != nullptr && !rowsNow.empty()) {
    const size_t first = std::min(ChildrenInView(0).first, rowsNow.size() - 1);
    shown = rowsNow[first].get();
    shownTop = shown->Layout().rect.y;
    value = scroller.Value();
  }
  const size_t end = pending.left;
  const size_t begin = end - std::min(end, kRowsPerPass);
  std::vector<std::shared_ptr<Element>> rows;
  rows.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    if (auto row = pending.make(i)) {
      rows.push_back(std::move(row));
    }
  }
  pending.left = begin;
  content->InsertRange(0, std::move(rows));
  if (shown != nullptr) {
    scroller.SetValue(value + shown->LayoutRect().y - shownTop);
  }
}

void ScrollView::SchedulePass() {
  Schedule().Execute([this, run = pending.run] { PrependPass(run); }, 1);
}

void ScrollView::PrependPass(uint64_t run) {
  if (run != pending.run || pending.left == 0) {
    return;
  }
  // The share of the call's own frame has been made.
  if (std::exchange(pending.madeThisFrame, false)) {
    SchedulePass();
    return;
  }
  PrependShare();
  if (pending.left > 0) {
    SchedulePass();
  } else {
    pending = Pending{};
  }
}

void ScrollView::Clear() {
  pending = Pending{};
  Element::Clear();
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
