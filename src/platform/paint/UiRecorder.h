#pragma once

#include <cstddef>
#include <filesystem>
#include <utility>

#include "platform/paint/DisplayItem.h"

namespace platform {

class Document;
class Element;
class TextLayoutCache;

// Writes what a UI tree shows into a display list, in painting order: each element's box, its
// text, then its children. Hidden elements (display none, or visibility hidden for the element
// itself) add nothing; opacity multiplies down the tree; overflow hidden clips what is inside.
// Background images are files, relative ones beside the document's file.
class UiRecorder {
 public:
  UiRecorder(DisplayList& list, TextLayoutCache& texts) : list(list), texts(texts) {}

  void Record(Document& document);

 private:
  struct Frame {
    Affine matrix;
    bool clipped = false;
    UiRect clip;
    float opacity = 1;
    float parentWidth = 0;
  };

  // How far a child's drawing may reach outside its box and still be recorded when the children
  // are culled by their boxes.
  static constexpr float kChildReach = 64;

  void RecordElement(Element& element, const Frame& parent);
  // The children of `element` that may show inside the clip of `inner`.
  static std::pair<size_t, size_t> ChildrenInClip(Element& element, const Frame& inner);
  void RecordBox(Element& element, const Frame& frame);
  void RecordText(Element& element, const Frame& frame);
  void RecordSurface(Element& element, const Frame& frame);
  void Push(DisplayItem item, const Frame& frame, const UiRect& local);

  DisplayList& list;
  TextLayoutCache& texts;
  std::filesystem::path documentFolder;  // relative images are found from here
};

}  // namespace platform
