#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "platform/uitree/Element.h"
#include "platform/uitree/Scroller.h"

namespace platform {

// A viewport that clips and scrolls its content vertically. Children added to the scroll view
// go into its content container, which is as tall as what it holds.
class ScrollView : public Element {
 public:
  static constexpr const char* kViewportClass = "scroll-view__viewport";
  static constexpr const char* kContentClass = "scroll-view__content";

  ScrollView();
  std::string_view TypeName() const override { return "ScrollView"; }

  Element& ContentContainer() override { return *content; }
  Element& ContentViewport() { return *viewport; }
  Scroller& VerticalScroller() { return scroller; }
  const Scroller& VerticalScroller() const { return scroller; }

  // Scrolls the least needed to show `element` (inside the content) whole.
  void ScrollTo(Element& element);

  // A long list: only the children near the viewport are measured and laid out; the others hold
  // estimated heights until they come near, and the offset follows the corrections above the
  // viewport's top (or all of them, scrolled to the end), so what is shown does not move.
  void SetVirtualized(bool on);
  bool Virtualized() const;
  // The content's children [first, last) whose boxes reach within `margin` of the viewport, as
  // last laid out (all of them when the view is not virtualized).
  std::pair<size_t, size_t> ChildrenInView(float margin);

 private:
  std::shared_ptr<Element> viewport;
  std::shared_ptr<Element> content;
  Scroller scroller;
};

}  // namespace platform
