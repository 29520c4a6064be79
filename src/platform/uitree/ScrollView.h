#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

  // Makes row `index` of a run put at the start of the list; null: that row shows nothing.
  using RowMaker = std::function<std::shared_ptr<Element>(size_t index)>;
  static constexpr size_t kRowsPerPass = 2000;
  // Puts rows 0 to `count` − 1 before the list's rows, made by `make` from the last backwards:
  // the last kRowsPerPass now, as many more before them at each later scheduler pass of the
  // document but the first (one a frame; the call's own frame has had its share), each share
  // added at once. What shows stays where it is while rows are added above it (the scroll value
  // grows with them), so a list held at its end stays there. A long history thus shows its newest
  // rows in the frame it arrives and is whole a few frames later, as if all had been added in one
  // go. Clear() drops the rows not made yet; rows added meanwhile go after them as usual; a new
  // run first makes what an earlier one has left. Out of a document, every row is made now.
  void PrependOverPasses(size_t count, RowMaker make);
  // Rows of the run not made yet.
  size_t RowsToPrepend() const { return pending.left; }
  void Clear() override;

 private:
  struct Pending {
    size_t left = 0;
    RowMaker make;
    uint64_t run = 0;  // a pass scheduled for an earlier run does nothing
    bool madeThisFrame = false;
  };
  // Makes the next share (the rows just before those made) and puts it at the start.
  void PrependShare();
  void SchedulePass();
  void PrependPass(uint64_t run);

  std::shared_ptr<Element> viewport;
  std::shared_ptr<Element> content;
  Scroller scroller;
  Pending pending;
  uint64_t runs = 0;
};

}  // namespace platform
