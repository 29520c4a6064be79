/*
 * Works out the style of elements from the built-in sheet, the document's sheets, what the parent
 * passes down and inline style, and stores it in each element. ResolveTree() enters at one
 * element; Resolve() restyles it and goes on to the children only when they are forced to follow.
 * Restyle() borrows the sheet result of a sibling with the same key, or has FromSheets() build
 * one. A parent has to be resolved before its children, as they inherit from its stored style.
 */
#include "platform/uitree/StyleResolver.h"

#include <algorithm>
#include <optional>

#include "platform/uitree/Element.h"
#include "platform/uitree/StyleSheet.h"

namespace platform {

namespace {

constexpr size_t kSharingCacheSize = 8;

struct Match {
  uint32_t origin;  // 0 built in, 1 document
  uint32_t specificity;
  uint32_t sheet;
  uint32_t order;
  const StyleRule* rule;

  // Weakest first: rules are applied in this order and a later one overrides, so a document rule
  // of specificity 1 beats a built-in one of specificity 10. Equal origin and specificity fall to
  // the later sheet, then to the higher order.
  bool operator<(const Match& o) const {
    if (origin != o.origin) {
      return origin < o.origin;
    }
    if (specificity != o.specificity) {
      return specificity < o.specificity;
    }
    if (sheet != o.sheet) {
      return sheet < o.sheet;
    }
    return order < o.order;
  }
};

}  // namespace

bool StyleResolver::SameKey(const Element& a, const Element& b) {
  // Disabled from an ancestor is the same for siblings: their own flags are enough.
  return a.pseudoStates == b.pseudoStates && a.TypeName() == b.TypeName() && a.Name() == b.Name() &&
         a.Classes() == b.Classes();
}

const StyleSheet& StyleResolver::BuiltInSheet() {
  static const std::shared_ptr<StyleSheet> sheet = StyleSheet::Parse(
      R"(
.scroll-view__viewport { flex-grow: 1; flex-shrink: 1; overflow: hidden; }
.scroll-view__content { flex-shrink: 0; }
)",
      "built-in");
  return *sheet;
}

ComputedStyle StyleResolver::FromSheets(const Element& element,
                                        const ComputedStyle* parentStyle) const {
  ComputedStyle style = ComputedStyle::Defaults();
  if (parentStyle != nullptr) {
    style.InheritFrom(*parentStyle);
  }
  thread_local std::vector<Match> matches;
  // The buffer is kept between calls to reuse its memory, so the matches of the previous element
  // have to go first.
  matches.clear();
  const auto collect = [&](const StyleSheet& sheet, uint32_t origin, uint32_t sheetIndex) {
    sheet.ForEachCandidate(
        element.Name(), element.Classes(), element.TypeName(), [&](const StyleRule& rule) {
          if (rule.selector.Matches(element)) {
            matches.push_back(
                Match{origin, rule.selector.Specificity(), sheetIndex, rule.order, &rule});
          }
        });
  };
  collect(BuiltInSheet(), 0, 0);
  for (uint32_t i = 0; i < sheets.size(); ++i) {
    collect(*sheets[i], 1, i);
  }
  std::sort(matches.begin(), matches.end());
  for (const Match& match : matches) {
    for (const StyleDeclaration& declaration : *match.rule->declarations) {
      style.Apply(declaration.property, declaration.value);
    }
  }
  return style;
}

void StyleResolver::ResolveTree(Element& element) {
  // A parent is restyled before its children are, so a sibling's style is still good. Without a
  // parent nothing is shared: the key says nothing about what a root inherits.
  if (element.parent == nullptr || element.parent != siblingsParent) {
    siblings.clear();
    siblingsParent = element.parent;
  }
  Resolve(element, false, siblings);
}

void StyleResolver::Resolve(Element& element, bool forced, SharingCache& cache) {
  bool childrenForced = forced || element.styleSubtreeDirty;
  if (forced || element.styleSelfDirty || element.styleSubtreeDirty) {
    childrenForced = Restyle(element, cache) || childrenForced;
  }
  element.styleSelfDirty = false;
  element.styleSubtreeDirty = false;
  // Children that are not forced are not visited and keep their dirty flags; a dirty one needs its
  // own ResolveTree() call.
  if (childrenForced) {
    // Cached styles contain values inherited from this parent, so each set of siblings starts with
    // an empty cache.
    SharingCache childCache;
    for (const auto& child : element.children) {
      Resolve(*child, true, childCache);
    }
  }
}

bool StyleResolver::Restyle(Element& element, SharingCache& cache) {
  // Styles are large: the one from a sibling is read in place and copied once, into the element.
  std::optional<ComputedStyle> own;
  const ComputedStyle* style = nullptr;
  const bool shareable = element.Name().empty();
  if (shareable) {
    for (const Shared& s : cache) {
      if (SameKey(*s.exemplar, element)) {
        style = &s.style;
        break;
      }
    }
  }
  if (style == nullptr) {
    own = FromSheets(element, element.parent ? &element.parent->computed : nullptr);
    if (shareable) {
      if (cache.size() >= kSharingCacheSize) {
        cache.erase(cache.begin());
      }
      // Cached before inline style is applied, so siblings get only what the sheets and the parent
      // give.
      cache.push_back(Shared{&element, *own});
    }
  }
  if (!element.inlineStyle.Empty()) {
    if (!own) {
      // Inline values go into a copy; the cached style stays as it was for later siblings.
      own = *style;
    }
    for (const auto& [property, value] : element.inlineStyle.Entries()) {
      own->Apply(property, value);
    }
  }
  if (own) {
    style = &*own;
  }
  // Both comparisons need the element's previous style, so they come before it is replaced below.
  if (!style->LayoutEquals(element.computed)) {
    element.layout.line.Invalidate(0);
    element.MarkLayoutDirty();
  }
  const bool inheritedChanged = !style->InheritedEquals(element.computed);
  if (own) {
    element.computed = std::move(*own);
  } else {
    element.computed = *style;
  }
  return inheritedChanged;
}

}  // namespace platform
