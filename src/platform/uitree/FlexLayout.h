#pragma once

#include <cstdint>

namespace platform {

class Element;
class TextMeasurer;
struct ComputedStyle;

// The flexbox subset: rows and columns, justify-content, align-items/align-self, flex-grow and
// flex-shrink, px/%/auto sizes with min/max, margins, padding, borders, and absolute
// positioning by left/top/right/bottom. Sizes are border boxes. Percent sizes of in-flow
// children are of the parent's content box; of absolute children, of its padding box.
//
// Work is kept to what changed: an element whose subtree is clean keeps its measured sizes,
// and a column keeps its children's item sizes and positions, so appending to a long list
// measures and places only the new child.
class FlexLayout {
 public:
  explicit FlexLayout(const TextMeasurer& measurer) : measurer(measurer) {}

  void Run(Element& root, float width, float height);

 private:
  // The border-box height of `element` at a border-box width when its height is auto.
  float ContentHeight(Element& element, float width, float reference);
  // The width `element` takes when nothing constrains it (no wrapping).
  float MaxContentWidth(Element& element, float reference);
  void Arrange(Element& element, float width, float height, float reference);
  // Lays out the in-flow children in the content box (at originX, originY in the element's
  // box); answers the content's main size (columns) or cross size (rows). With `arrange`,
  // places and arranges them, and the absolute children, too.
  float Flow(Element& element, float innerWidth, float innerHeight, float originX, float originY,
             bool arrange);
  void ComputeItem(Element& container, const ComputedStyle& style, uint32_t index, float innerWidth,
                   float innerHeight);
  void ArrangeAbsolute(Element& container, Element& child, float width, float height);

  const TextMeasurer& measurer;
};

}  // namespace platform
