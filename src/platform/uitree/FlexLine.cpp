#include "platform/uitree/FlexLine.h"

#include <algorithm>
#include <cmath>

#include "platform/uitree/Element.h"
#include "platform/uitree/FlexLayout.h"
#include "platform/uitree/FlexMetrics.h"

namespace platform {

float FlexLine::MeasureHeight() {
  const Totals totals = RefreshLineCache();
  if (!row) {
    return totals.main;
  }
  // A child's height can depend on its width after growing or shrinking, so a row settles widths
  // before it can tell which item is tallest.
  return LineCross(DistributeFreeSpace(FreeSpaceOf(totals), totals));
}

void FlexLine::Arrange(float originX, float originY) {
  // Stored positions include the origin, so a moved origin makes them stale, while the measured
  // sizes stay valid.
  if (cache.originX != originX || cache.originY != originY) {
    cache.arrangedItems = 0;
    cache.originX = originX;
    cache.originY = originY;
  }
  const Totals totals = RefreshLineCache();
  const FreeSpace space = FreeSpaceOf(totals);
  if (StacksAsColumn(space)) {
    PlaceStackedColumn(originX, originY);
    return;
  }
  const Distribution distribution = DistributeFreeSpace(space, totals);
  PlaceItems(distribution, Justification(space, distribution), LineCross(distribution), originX,
             originY);
}

FlexLine::Totals FlexLine::RefreshLineCache() {
  if (!FlexMetrics::SameKey(cache.innerWidth, innerWidth) ||
      (cache.usesInnerHeight && !FlexMetrics::SameKey(cache.innerHeight, innerHeight))) {
    cache.validItems = 0;
    cache.arrangedItems = 0;
    cache.usesInnerHeight = false;
    cache.innerWidth = innerWidth;
  }
  if (!cache.usesInnerHeight) {
    cache.innerHeight = innerHeight;
  }
  ComputeFrom(std::min(cache.validItems, count));
  if (window.active) {
    RefineWindow();
  }
  if (count == 0) {
    return Totals{};
  }
  const FlexItemCache& last = items[count - 1]->Layout().item;
  return Totals{last.cursorAfter, last.growAfter, last.shrinkAfter};
}

void FlexLine::ComputeFrom(uint32_t from) {
  cache.validItems = from;
  cache.arrangedItems = std::min(cache.arrangedItems, from);
  while (!cache.absoluteItems.empty() && cache.absoluteItems.back() >= from) {
    cache.absoluteItems.pop_back();
  }
  for (uint32_t i = from; i < count; ++i) {
    ComputeItem(i);
    if (cache.usesInnerHeight && !FlexMetrics::SameKey(cache.innerHeight, innerHeight)) {
      cache.innerHeight = innerHeight;
    }
  }
  cache.validItems = count;
}

FlexLine::Window FlexLine::WindowOf(Element& container, bool row) {
  Window window;
  const LayoutNode& node = container.Layout();
  Element* viewport = container.Parent();
  if (!node.line.lazy || row || viewport == nullptr) {
    return window;
  }
  const LayoutNode& port = viewport->Layout();
  const float height = port.rect.height;
  const float origin = node.rect.y + (std::isnan(node.line.originY) ? 0 : node.line.originY);
  window.active = true;
  window.viewTop = port.scrollY - origin;
  window.top = window.viewTop - height;
  window.bottom = window.viewTop + 2 * height;
  window.atBottom =
      node.rect.height > 0 && port.scrollY >= node.rect.y + node.rect.height - height - 0.5f;
  return window;
}

void FlexLine::RefineWindow() {
  // Items' running extents only grow, so the first one reaching the window is found by halving.
  const auto first = std::partition_point(
      items.begin(), items.begin() + count,
      [&](const std::shared_ptr<Element>& e) { return e->Layout().item.cursorAfter < window.top; });
  for (auto at = first; at != items.begin() + count; ++at) {
    const uint32_t i = static_cast<uint32_t>(at - items.begin());
    const float start = i > 0 ? items[i - 1]->Layout().item.cursorAfter : 0;
    if (start > window.bottom) {
      break;
    }
    if ((*at)->Layout().item.estimated) {
      ComputeFrom(i);
      break;
    }
  }
  if (scrollShift != 0) {
    container.Parent()->Layout().scrollY =
        std::max(0.0f, container.Parent()->Layout().scrollY + scrollShift);
    layout.NoteCorrection(container);
  }
}

bool FlexLine::EstimateItem(Element& child, FlexItemCache& it, float cross, float crossMargins,
                            const Length& crossMin, const Length& crossMax, const Length& mainMin,
                            const Length& mainMax) {
  if (!it.estimated && FlexMetrics::SameKey(it.computedWidth, innerWidth) &&
      !std::isnan(child.Layout().measuredForWidth)) {
    return false;  // measured at this width and unchanged since: exact is as cheap
  }
  if (std::isnan(cross)) {
    cross = std::min(layout.EstimateWidth(child, innerWidth),
                     std::max(0.0f, innerWidth - crossMargins));
    cross = FlexMetrics::Clamp(cross, crossMin, crossMax, innerWidth);
  }
  const float main = FlexMetrics::Clamp(layout.EstimateHeight(child, cross, innerWidth), mainMin,
                                        mainMax, innerHeight);
  if (window.Overlaps(it.cursorAfter + it.marginMainStart, main)) {
    return false;
  }
  it.main = main;
  it.cross = cross;
  it.grow = 0;
  it.shrink = 0;
  it.cursorAfter += it.marginMainStart + main + it.marginMainEnd;
  it.estimated = true;
  it.computedWidth = innerWidth;
  child.Layout().arrangedWidth = NAN;  // arranged for real once it is exact
  return true;
}

void FlexLine::ComputeItem(uint32_t index) {
  Element& child = *items[index];
  FlexItemCache& it = child.Layout().item;
  const FlexItemCache* prev = index > 0 ? &items[index - 1]->Layout().item : nullptr;
  const bool wasEstimate = it.estimated && FlexMetrics::SameKey(it.computedWidth, innerWidth);
  const float guess = it.main;
  it.inFlow = false;
  it.estimated = false;
  it.cursorAfter = prev ? prev->cursorAfter : 0;
  it.growAfter = prev ? prev->growAfter : 0;
  it.shrinkAfter = prev ? prev->shrinkAfter : 0;

  const ComputedStyle& cs = child.ComputedNoRefresh();
  if (cs.display == DisplayStyle::None) {
    return;
  }
  if (cs.position == PositionType::Absolute) {
    cache.absoluteItems.push_back(index);
    return;
  }
  it.inFlow = true;
  bool usesHeight = false;

  const float ml = cs.margin[kLeft].ResolveOrZero(innerWidth);
  const float mt = cs.margin[kTop].ResolveOrZero(innerWidth);
  const float mr = cs.margin[kRight].ResolveOrZero(innerWidth);
  const float mb = cs.margin[kBottom].ResolveOrZero(innerWidth);
  it.marginMainStart = row ? ml : mt;
  it.marginMainEnd = row ? mr : mb;
  it.marginCrossStart = row ? mt : ml;
  it.marginCrossEnd = row ? mb : mr;
  it.align = cs.alignSelf == Align::Auto ? style.alignItems : cs.alignSelf;

  const float crossAvail = row ? innerHeight : innerWidth;
  const Length& crossLength = row ? cs.height : cs.width;
  const Length& crossMin = row ? cs.minHeight : cs.minWidth;
  const Length& crossMax = row ? cs.maxHeight : cs.maxWidth;
  const float crossMargins = it.marginCrossStart + it.marginCrossEnd;
  float cross = crossLength.Resolve(crossAvail);
  if (row && (crossLength.IsPercent() || crossMin.IsPercent() || crossMax.IsPercent())) {
    usesHeight = true;
  }
  if (std::isnan(cross) && it.align == Align::Stretch && !std::isnan(crossAvail)) {
    cross = std::max(0.0f, crossAvail - crossMargins);
    usesHeight = usesHeight || row;
  }
  if (!std::isnan(cross)) {
    cross = FlexMetrics::Clamp(cross, crossMin, crossMax, crossAvail);
  }

  const float mainAvail = row ? innerWidth : innerHeight;
  const Length& mainLength = row ? cs.width : cs.height;
  const Length& mainMin = row ? cs.minWidth : cs.minHeight;
  const Length& mainMax = row ? cs.maxWidth : cs.maxHeight;
  if (!row && (mainLength.IsPercent() || mainMin.IsPercent() || mainMax.IsPercent())) {
    usesHeight = true;
  }
  float base = mainLength.Resolve(mainAvail);
  const float start = it.cursorAfter + it.marginMainStart;
  if (window.active && std::isnan(base) && !usesHeight &&
      EstimateItem(child, it, cross, crossMargins, crossMin, crossMax, mainMin, mainMax)) {
    return;
  }
  if (std::isnan(base)) {
    if (row) {
      base = layout.MaxContentWidth(child, innerWidth);
    } else {
      if (std::isnan(cross)) {
        cross = std::min(layout.MaxContentWidth(child, innerWidth),
                         std::max(0.0f, innerWidth - crossMargins));
        cross = FlexMetrics::Clamp(cross, crossMin, crossMax, innerWidth);
      }
      base = layout.ContentHeight(child, cross, innerWidth);
    }
  }
  base = FlexMetrics::Clamp(base, mainMin, mainMax, mainAvail);

  it.main = base;
  it.cross = cross;
  it.grow = cs.flexGrow;
  it.shrink = cs.flexShrink;
  it.cursorAfter += it.marginMainStart + base + it.marginMainEnd;
  it.growAfter += it.grow;
  it.shrinkAfter += it.shrink * base;
  it.computedWidth = innerWidth;
  if (wasEstimate && window.active) {
    const float delta = base - guess;
    if (window.atBottom || start - shiftSoFar + guess <= window.viewTop) {
      scrollShift += delta;
    }
    shiftSoFar += delta;
  }
  if (usesHeight && !cache.usesInnerHeight) {
    cache.usesInnerHeight = true;
    cache.innerHeight = innerHeight;
  }
}

FlexLine::FreeSpace FlexLine::FreeSpaceOf(const Totals& totals) const {
  FreeSpace space;
  space.mainAvail = row ? innerWidth : innerHeight;
  const bool definite = !std::isnan(space.mainAvail);
  space.free = definite ? space.mainAvail - totals.main : 0;
  // Requiring a positive factor sum also keeps the divisions in DistributeFreeSpace from dividing
  // by zero.
  space.distribute = definite && ((space.free > FlexMetrics::kEpsilon && totals.grow > 0) ||
                                  (space.free < -FlexMetrics::kEpsilon && totals.shrink > 0));
  return space;
}

// True when justification could not move anything: items start at the top, or no space is left
// over, or the height is unknown.
bool FlexLine::StacksAsColumn(const FreeSpace& space) const {
  return !row && !space.distribute &&
         (style.justifyContent == Justify::FlexStart ||
          std::fabs(space.free) <= FlexMetrics::kEpsilon || std::isnan(space.mainAvail));
}

void FlexLine::PlaceStackedColumn(float originX, float originY) {
  // Every child sits right after the one before, so the children placed by the last pass stay
  // where they are.
  const uint32_t begin = cache.arrangedStacked ? cache.arrangedItems : 0;
  for (uint32_t i = begin; i < count; ++i) {
    Element& child = *items[i];
    const FlexItemCache& it = child.Layout().item;
    if (!it.inFlow) {
      continue;
    }
    const float before = i > 0 ? items[i - 1]->Layout().item.cursorAfter : 0;
    UiRect& r = child.Layout().rect;
    r.x = originX + FlexMetrics::CrossOffset(it.align, innerWidth, it.cross, it.marginCrossStart,
                                             it.marginCrossEnd);
    r.y = originY + before + it.marginMainStart;
    if (it.estimated) {
      r.width = it.cross;
      r.height = it.main;
      continue;
    }
    layout.Arrange(child, it.cross, it.main, innerWidth);
  }
  cache.arrangedItems = count;
  cache.arrangedStacked = true;
}

// Shares are handed out once and then clamped. The sum of the clamped sizes goes into `used`, so
// space that a maximum size turned down reaches Justification.
FlexLine::Distribution FlexLine::DistributeFreeSpace(const FreeSpace& space, const Totals& totals) {
  Distribution d(count);
  for (uint32_t i = 0; i < count; ++i) {
    Element& child = *items[i];
    const FlexItemCache& it = child.Layout().item;
    if (!it.inFlow) {
      continue;
    }
    const ComputedStyle& cs = child.ComputedNoRefresh();
    float size = it.main;
    if (space.distribute) {
      // Growing splits by factor: 60 over factors 1 and 2 gives 20 and 40. Shrinking also weighs
      // by base size: -60 over bases 200 and 100 with factor 1 takes 40 and 20.
      size += space.free > 0 ? space.free * it.grow / totals.grow
                             : space.free * it.shrink * it.main / totals.shrink;
      size = row ? FlexMetrics::Clamp(size, cs.minWidth, cs.maxWidth, innerWidth)
                 : FlexMetrics::Clamp(size, cs.minHeight, cs.maxHeight, innerHeight);
    }
    d.mains[i] = size;
    float cross = it.cross;
    // A row item whose height is still open is measured at its final width.
    if (std::isnan(cross)) {
      cross = FlexMetrics::Clamp(layout.ContentHeight(child, size, innerWidth), cs.minHeight,
                                 cs.maxHeight, innerHeight);
    }
    d.crosses[i] = cross;
    d.used += it.marginMainStart + size + it.marginMainEnd;
    d.maxCross = std::max(d.maxCross, it.marginCrossStart + cross + it.marginCrossEnd);
    ++d.count;
  }
  return d;
}

float FlexLine::LineCross(const Distribution& distribution) const {
  if (!row) {
    return innerWidth;
  }
  return std::isnan(innerHeight) ? distribution.maxCross : innerHeight;
}

// A negative remainder is kept for centering and flex-end, so 20 of overflow spills 10 over each
// side or all 20 over the start. Space-between falls back to the start when there is no room or
// just one item.
FlexLine::Spacing FlexLine::Justification(const FreeSpace& space,
                                          const Distribution& distribution) const {
  const float remaining = std::isnan(space.mainAvail) ? 0 : space.mainAvail - distribution.used;
  const uint32_t n = distribution.count;
  Spacing spacing;
  switch (style.justifyContent) {
    case Justify::FlexStart:
      break;
    case Justify::Center:
      spacing.lead = remaining / 2;
      break;
    case Justify::FlexEnd:
      spacing.lead = remaining;
      break;
    case Justify::SpaceBetween:
      if (remaining > 0 && n > 1) {
        spacing.between = remaining / static_cast<float>(n - 1);
      }
      break;
    case Justify::SpaceAround:
      if (remaining > 0 && n > 0) {
        // With 60 left and 3 items, the gaps are 20 and the outer edges get half, 10.
        spacing.between = remaining / static_cast<float>(n);
        spacing.lead = spacing.between / 2;
      } else {
        spacing.lead = remaining / 2;
      }
      break;
  }
  return spacing;
}

void FlexLine::PlaceItems(const Distribution& distribution, const Spacing& spacing, float lineCross,
                          float originX, float originY) {
  float cursor = spacing.lead;
  for (uint32_t i = 0; i < count; ++i) {
    Element& child = *items[i];
    const FlexItemCache& it = child.Layout().item;
    if (!it.inFlow) {
      continue;
    }
    const ComputedStyle& cs = child.ComputedNoRefresh();
    float cross = distribution.crosses[i];
    if (row && it.align == Align::Stretch && std::isnan(it.cross) && cs.height.IsAuto()) {
      cross = FlexMetrics::Clamp(lineCross - it.marginCrossStart - it.marginCrossEnd, cs.minHeight,
                                 cs.maxHeight, innerHeight);
    }
    cursor += it.marginMainStart;
    const float crossPos = FlexMetrics::CrossOffset(it.align, lineCross, cross, it.marginCrossStart,
                                                    it.marginCrossEnd);
    const float main = distribution.mains[i];
    UiRect& r = child.Layout().rect;
    if (it.estimated) {
      r.x = originX + crossPos;
      r.y = originY + cursor;
      r.width = cross;
      r.height = main;
      cursor += main + it.marginMainEnd + spacing.between;
      continue;
    }
    if (row) {
      r.x = originX + cursor;
      r.y = originY + crossPos;
      layout.Arrange(child, main, cross, innerWidth);
    } else {
      r.x = originX + crossPos;
      r.y = originY + cursor;
      layout.Arrange(child, cross, main, innerWidth);
    }
    cursor += main + it.marginMainEnd + spacing.between;
  }
  cache.arrangedItems = count;
  cache.arrangedStacked = false;
}

}  // namespace platform
