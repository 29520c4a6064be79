#pragma once

#include <vector>

namespace platform {

class Element;
class TextMeasurer;

// The flexbox subset: rows and columns, justify-content, align-items/align-self, flex-grow and
// flex-shrink, px/%/auto sizes with min/max, margins, padding, borders, and absolute
// positioning by left/top/right/bottom. Sizes are border boxes. Percent sizes of in-flow
// children are of the parent's content box; of absolute children, of its padding box.
//
// Work is kept to what changed: an element whose subtree is clean keeps its measured sizes,
// and a column keeps its children's item sizes and positions, so appending to a long list
// measures and places only the new child. What is done for one container's children is
// FlexLine's.
class FlexLayout {
 public:
  explicit FlexLayout(const TextMeasurer& measurer) : measurer(measurer) {}

  void Run(Element& root, float width, float height);

 private:
  // A lazy column's cheap guesses at an item's size, from its text's length and font size.
  float EstimateWidth(Element& element, float reference);
  float EstimateHeight(Element& element, float width, float reference);
  // A lazy column moved its viewport's scroll offset: the pass runs again from it.
  void NoteCorrection(Element& container) { corrected.push_back(&container); }

  friend class FlexLine;

  // Gives `element` its border-box size, then lays out what is inside.
  void Arrange(Element& element, float width, float height, float reference);
  // The border-box height of `element` at a border-box width when its height is auto.
  float ContentHeight(Element& element, float width, float reference);
  // The width `element` takes when nothing constrains it (no wrapping).
  float MaxContentWidth(Element& element, float reference);
  void ArrangeAbsolute(Element& container, Element& child, float width, float height);
  // Keeps a scrolled element's offsets within its children's extent.
  static void ClampScroll(Element& element, float width, float height);

  const TextMeasurer& measurer;
  std::vector<Element*> corrected;
};

}  // namespace platform
