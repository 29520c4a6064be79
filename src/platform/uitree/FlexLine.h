#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uitree/ComputedStyle.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/LayoutNode.h"

namespace platform {

class FlexLayout;

// One container's in-flow children in one flex pass, in a content box of a given size (height
// NaN when it is not known yet). Either pass starts with the line cache; measuring stops at the
// content's height, arranging goes on to size and place every child:
//
//   line cache        items' base sizes, computed again only from the first that changed
//   stacked column    a column with nothing to distribute places only the children added
//   free space        grow and shrink share out what is left over or missing, then cross sizes
//   justification     where the first item starts and what goes between items
//   placement         each child's place, then its own arrangement
class FlexLine {
 public:
  FlexLine(FlexLayout& layout, Element& container, float innerWidth, float innerHeight)
      : layout(layout),
        container(container),
        style(container.ComputedNoRefresh()),
        cache(container.Layout().line),
        items(container.HierarchyChildren()),
        count(static_cast<uint32_t>(items.size())),
        row(style.flexDirection == FlexDirection::Row),
        innerWidth(innerWidth),
        innerHeight(innerHeight),
        window(WindowOf(container, row)) {}

  // The content's height: the items stacked (columns) or the tallest (rows).
  float MeasureHeight();
  // Sizes, places and arranges the in-flow children, the content box starting at
  // originX/originY of the container's box.
  void Arrange(float originX, float originY);

 private:
  struct Totals {
    float main = 0;  // margins included
    float grow = 0;
    float shrink = 0;  // shrink factors weighted by base size
  };
  struct FreeSpace {
    float mainAvail = 0;  // NaN when the main size is not known
    float free = 0;
    bool distribute = false;
  };
  // Per child; arranging the children runs passes of their own, so these can't be shared buffers.
  struct Distribution {
    explicit Distribution(uint32_t items) : mains(items), crosses(items) {}
    std::vector<float> mains;
    std::vector<float> crosses;
    float used = 0;
    float maxCross = 0;
    uint32_t count = 0;
  };
  struct Spacing {
    float lead = 0;
    float between = 0;
  };
  // Where a lazy column measures, in its content box's coordinates: the viewport and a viewport's
  // height on either side.
  struct Window {
    bool active = false;
    float top = 0;
    float bottom = 0;
    float viewTop = 0;      // the viewport's top edge
    bool atBottom = false;  // scrolled to the end: corrections keep the end in place
    bool Overlaps(float start, float size) const { return start + size >= top && start <= bottom; }
  };

  static Window WindowOf(Element& container, bool row);
  void ComputeFrom(uint32_t from);
  // Makes the estimated items inside the window exact, and keeps what the viewport shows where it
  // was: corrections above its top (or anywhere, at the end) move the scroll offset with them.
  void RefineWindow();
  bool EstimateItem(Element& child, FlexItemCache& it, float cross, float crossMargins,
                    const Length& crossMin, const Length& crossMax, const Length& mainMin,
                    const Length& mainMax);

  Totals RefreshLineCache();
  void ComputeItem(uint32_t index);
  FreeSpace FreeSpaceOf(const Totals& totals) const;
  bool StacksAsColumn(const FreeSpace& space) const;
  void PlaceStackedColumn(float originX, float originY);
  Distribution DistributeFreeSpace(const FreeSpace& space, const Totals& totals);
  float LineCross(const Distribution& distribution) const;
  Spacing Justification(const FreeSpace& space, const Distribution& distribution) const;
  void PlaceItems(const Distribution& distribution, const Spacing& spacing, float lineCross,
                  float originX, float originY);

  FlexLayout& layout;
  Element& container;
  const ComputedStyle& style;
  FlexLineCache& cache;
  const std::vector<std::shared_ptr<Element>>& items;
  const uint32_t count;
  const bool row;
  const float innerWidth;
  const float innerHeight;
  const Window window;
  float shiftSoFar = 0;   // corrections made in this pass, in order
  float scrollShift = 0;  // the share of them the scroll offset follows
};

}  // namespace platform
