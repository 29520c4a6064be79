#include "platform/uitree/StyleResolver.h"

#include <algorithm>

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

bool SameKey(const Element& a, const Element& b) {
  return a.TypeName() == b.TypeName() && a.Name() == b.Name() && a.Classes() == b.Classes();
}

}  // namespace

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
  SharingCache cache;
  Resolve(element, false, cache);
}

void StyleResolver::Resolve(Element& element, bool forced, SharingCache& cache) {
  const bool recompute = forced || element.styleSelfDirty || element.styleSubtreeDirty;
  bool childrenForced = forced || element.styleSubtreeDirty;
  if (recompute) {
    const ComputedStyle* parentStyle = element.parent ? &element.parent->computed : nullptr;
    ComputedStyle style;
    const bool shareable = element.Name().empty();
    const Shared* shared = nullptr;
    if (shareable) {
      for (const Shared& s : cache) {
        if (SameKey(*s.exemplar, element)) {
          shared = &s;
          break;
        }
      }
    }
    if (shared != nullptr) {
      style = shared->style;
    } else {
      style = FromSheets(element, parentStyle);
      if (shareable) {
        if (cache.size() >= kSharingCacheSize) {
          cache.erase(cache.begin());
        }
        cache.push_back(Shared{&element, style});
      }
    }
    for (const auto& [property, value] : element.inlineStyle.Entries()) {
      style.Apply(property, value);
    }
    if (!style.LayoutEquals(element.computed)) {
      element.layout.line.Invalidate(0);
      element.MarkLayoutDirty();
    }
    if (!style.InheritedEquals(element.computed)) {
      childrenForced = true;
    }
    element.computed = std::move(style);
  }
  element.styleSelfDirty = false;
  element.styleSubtreeDirty = false;
  if (childrenForced) {
    SharingCache childCache;
    for (const auto& child : element.children) {
      Resolve(*child, true, childCache);
    }
  }
}

}  // namespace platform
