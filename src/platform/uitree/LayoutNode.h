#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/UiRect.h"

namespace platform {

// What the parent's flex pass computed for an element as one of its items. Kept so that a
// pass over a long list reuses the sizes of the items that did not change. The `...After`
// values are running sums over the parent's items up to and including this one.
struct FlexItemCache {
  float main = 0;   // border-box size along the parent's main axis, before grow/shrink
  float cross = 0;  // along the cross axis; NaN until the content decides it (rows)
  float marginMainStart = 0;
  float marginMainEnd = 0;
  float marginCrossStart = 0;
  float marginCrossEnd = 0;
  float grow = 0;
  float shrink = 0;
  float cursorAfter = 0;  // main extent of the items so far, margins included
  float growAfter = 0;
  float shrinkAfter = 0;  // shrink factors weighted by base size
  Align align = Align::Stretch;
  bool inFlow = false;
  // A lazy container's item away from the viewport: `main` and `cross` are guesses, nothing in
  // it was measured or arranged. `computedWidth` is the container width they were taken at.
  bool estimated = false;
  float computedWidth = NAN;
};

// A container's state of its last flex pass. The first `validItems` children have their item
// caches computed for `innerWidth` (and `innerHeight` when some item depended on it); the first
// `arrangedItems` children sit where a stacked pass would place them again.
struct FlexLineCache {
  float originX = NAN;  // where the content box starts
  float originY = NAN;
  float innerWidth = NAN;
  float innerHeight = NAN;
  bool usesInnerHeight = false;
  bool arrangedStacked = false;
  uint32_t validItems = 0;
  uint32_t arrangedItems = 0;
  std::vector<uint32_t> absoluteItems;  // indices, ascending
  // A scrolled column that measures only the items near its viewport (its parent); the others
  // get estimated sizes, made exact as they come near. Kept across invalidations.
  bool lazy = false;

  void Invalidate(uint32_t fromIndex) {
    if (validItems > fromIndex) {
      validItems = fromIndex;
    }
    if (arrangedItems > fromIndex) {
      arrangedItems = fromIndex;
    }
  }
};

// An element's layout: its resolved rectangle (border box, relative to its parent's border
// box) and the caches that make a relayout cost what changed. A measure is valid for the
// width and the reference (the containing block's width, for percent padding) it was taken at.
struct LayoutNode {
  UiRect rect;
  bool dirty = true;  // this element or something below it changed since its last layout
  float measuredForWidth = NAN;
  float measuredReference = NAN;
  float measuredHeight = 0;
  float maxContentReference = NAN;
  float maxContentWidth = NAN;
  float arrangedWidth = NAN;
  float arrangedHeight = NAN;
  float arrangedReference = NAN;
  float scrollX = 0;  // children are shifted by minus this (scroll views' viewports)
  float scrollY = 0;
  FlexItemCache item;
  FlexLineCache line;

  void ResetMeasures() {
    measuredForWidth = NAN;
    maxContentWidth = NAN;
    arrangedWidth = NAN;
  }
};

}  // namespace platform
