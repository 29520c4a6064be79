#pragma once

#include <memory>
#include <vector>

#include "platform/uitree/ComputedStyle.h"

namespace platform {

class Element;
class StyleSheet;

// Computes elements' styles: built-in defaults of the controls, then the document's sheets in
// order of specificity and source (a later sheet wins a tie), then inline style. Siblings of
// the same type, classes, pseudo-states and no name share the sheets' part of the work.
class StyleResolver {
 public:
  using Sheets = std::vector<std::shared_ptr<const StyleSheet>>;

  explicit StyleResolver(const Sheets& sheets) : sheets(sheets) {}

  // Recomputes `element` (and below it, where needed); marks layout dirty where it changed.
  // Siblings resolved one after another share the sheets' work, as children in one pass do.
  void ResolveTree(Element& element);

  // The built-in sheet every document starts from (scroll view parts and the like).
  static const StyleSheet& BuiltInSheet();

 private:
  struct Shared {
    const Element* exemplar;
    ComputedStyle style;  // before inline style
  };
  using SharingCache = std::vector<Shared>;

  // Siblings with the same key match the same rules.
  static bool SameKey(const Element& a, const Element& b);
  void Resolve(Element& element, bool forced, SharingCache& cache);
  // Computes the element's style; true when what its children inherit changed.
  bool Restyle(Element& element, SharingCache& cache);
  ComputedStyle FromSheets(const Element& element, const ComputedStyle* parentStyle) const;

  const Sheets& sheets;
  // The last ResolveTree's siblings: reused while the next element has the same parent.
  const Element* siblingsParent = nullptr;
  SharingCache siblings;
};

}  // namespace platform
