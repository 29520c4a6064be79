#pragma once

namespace platform {

class Element;

// Finds the element a pointer at a document position lands on: the topmost displayed element
// under it (later siblings are on top), skipping elements that ignore picking or are visibility
// hidden (their children still count) and whatever an overflow-hidden ancestor clips away.
// Opacity doesn't matter.
class ElementPicker {
 public:
  // `root` is a document's root element; positions are in its coordinates.
  static Element* Pick(Element& root, float x, float y);
};

}  // namespace platform
