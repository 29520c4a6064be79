#pragma once

#include <memory>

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

 private:
  std::shared_ptr<Element> viewport;
  std::shared_ptr<Element> content;
  Scroller scroller;
};

}  // namespace platform
