#include "platform/uitree/FlexLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/uitree/Element.h"
#include "platform/uitree/TextElement.h"
#include "platform/uitree/TextMeasurer.h"

namespace platform {

namespace {

// Free space this small is rounding, not room to distribute.
constexpr float kEpsilon = 0.01f;

bool SameKey(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

struct Box {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// Padding plus border, percent padding resolved against the containing block's width.
Box PaddingBorder(const ComputedStyle& s, float reference) {
  return Box{s.padding[kLeft].ResolveOrZero(reference) + s.borderWidth[kLeft],
             s.padding[kTop].ResolveOrZero(reference) + s.borderWidth[kTop],
             s.padding[kRight].ResolveOrZero(reference) + s.borderWidth[kRight],
             s.padding[kBottom].ResolveOrZero(reference) + s.borderWidth[kBottom]};
}

float Clamp(float value, const Length& min, const Length& max, float reference) {
  const float upper = max.Resolve(reference);
  if (!std::isnan(upper)) {
    value = std::min(value, upper);
  }
  const float lower = min.Resolve(reference);
  if (!std::isnan(lower)) {
    value = std::max(value, lower);
  }
  return std::max(value, 0.0f);
}

// Pixel limits only, for intrinsic sizes (percent has nothing to refer to).
float ClampPixels(float value, const Length& min, const Length& max) {
  if (max.unit == LengthUnit::Pixel) {
    value = std::min(value, max.value);
  }
  if (min.unit == LengthUnit::Pixel) {
    value = std::max(value, min.value);
  }
  return value;
}

float CrossOffset(Align align, float lineCross, float size, float marginStart, float marginEnd) {
  switch (align) {
    case Align::Center:
      return marginStart + (lineCross - marginStart - marginEnd - size) / 2;
    case Align::FlexEnd:
      return lineCross - marginEnd - size;
    default:
      return marginStart;
  }
}

}  // namespace

void FlexLayout::Run(Element& root, float width, float height) {
  LayoutNode& node = root.Layout();
  node.rect.x = 0;
  node.rect.y = 0;
  Arrange(root, width, height, width);
}

void FlexLayout::Arrange(Element& element, float width, float height, float reference) {
  LayoutNode& node = element.Layout();
  if (!node.dirty && node.arrangedWidth == width && node.arrangedHeight == height &&
      SameKey(node.arrangedReference, reference)) {
    return;
  }
  node.rect.width = width;
  node.rect.height = height;
  const ComputedStyle& s = element.ComputedNoRefresh();
  const Box box = PaddingBorder(s, reference);
  Flow(element, std::max(0.0f, width - box.Horizontal()), std::max(0.0f, height - box.Vertical()),
       box.left, box.top, true);
  if (node.scrollX != 0 || node.scrollY != 0) {
    float right = 0;
    float bottom = 0;
    for (const auto& child : element.HierarchyChildren()) {
      const UiRect& r = child->Layout().rect;
      right = std::max(right, r.x + r.width);
      bottom = std::max(bottom, r.y + r.height);
    }
    node.scrollX = std::clamp(node.scrollX, 0.0f, std::max(0.0f, right - width));
    node.scrollY = std::clamp(node.scrollY, 0.0f, std::max(0.0f, bottom - height));
  }
  node.arrangedWidth = width;
  node.arrangedHeight = height;
  node.arrangedReference = reference;
  node.dirty = false;
}

float FlexLayout::ContentHeight(Element& element, float width, float reference) {
  LayoutNode& node = element.Layout();
  if (node.measuredForWidth == width && SameKey(node.measuredReference, reference)) {
    return node.measuredHeight;
  }
  const ComputedStyle& s = element.ComputedNoRefresh();
  const Box box = PaddingBorder(s, reference);
  const float innerWidth = std::max(0.0f, width - box.Horizontal());
  float content = 0;
  if (TextElement* text = element.AsTextElement()) {
    content = text->MeasureText(measurer, s, innerWidth).height;
  } else {
    content = Flow(element, innerWidth, NAN, 0, 0, false);
  }
  node.measuredForWidth = width;
  node.measuredReference = reference;
  node.measuredHeight = content + box.Vertical();
  return node.measuredHeight;
}

float FlexLayout::MaxContentWidth(Element& element, float reference) {
  LayoutNode& node = element.Layout();
  if (!std::isnan(node.maxContentWidth) && SameKey(node.maxContentReference, reference)) {
    return node.maxContentWidth;
  }
  const ComputedStyle& s = element.ComputedNoRefresh();
  const Box box = PaddingBorder(s, reference);
  float content = 0;
  if (TextElement* text = element.AsTextElement()) {
    content = text->MeasureText(measurer, s, INFINITY).width;
  } else {
    const bool row = s.flexDirection == FlexDirection::Row;
    for (const auto& child : element.HierarchyChildren()) {
      const ComputedStyle& cs = child->ComputedNoRefresh();
      if (cs.display == DisplayStyle::None || cs.position == PositionType::Absolute) {
        continue;
      }
      float w = cs.width.unit == LengthUnit::Pixel ? cs.width.value : MaxContentWidth(*child, NAN);
      w = ClampPixels(w, cs.minWidth, cs.maxWidth) + cs.margin[kLeft].ResolveOrZero(NAN) +
          cs.margin[kRight].ResolveOrZero(NAN);
      content = row ? content + w : std::max(content, w);
    }
  }
  node.maxContentReference = reference;
  node.maxContentWidth = content + box.Horizontal();
  return node.maxContentWidth;
}

void FlexLayout::ComputeItem(Element& container, const ComputedStyle& s, uint32_t index,
                             float innerWidth, float innerHeight) {
  const auto& kids = container.HierarchyChildren();
  FlexLineCache& line = container.Layout().line;
  Element& child = *kids[index];
  FlexItemCache& it = child.Layout().item;
  const FlexItemCache* prev = index > 0 ? &kids[index - 1]->Layout().item : nullptr;
  it.inFlow = false;
  it.cursorAfter = prev ? prev->cursorAfter : 0;
  it.growAfter = prev ? prev->growAfter : 0;
  it.shrinkAfter = prev ? prev->shrinkAfter : 0;

  const ComputedStyle& cs = child.ComputedNoRefresh();
  if (cs.display == DisplayStyle::None) {
    return;
  }
  if (cs.position == PositionType::Absolute) {
    line.absoluteItems.push_back(index);
    return;
  }
  it.inFlow = true;
  const bool row = s.flexDirection == FlexDirection::Row;
  bool usesHeight = false;

  const float ml = cs.margin[kLeft].ResolveOrZero(innerWidth);
  const float mt = cs.margin[kTop].ResolveOrZero(innerWidth);
  const float mr = cs.margin[kRight].ResolveOrZero(innerWidth);
  const float mb = cs.margin[kBottom].ResolveOrZero(innerWidth);
  it.marginMainStart = row ? ml : mt;
  it.marginMainEnd = row ? mr : mb;
  it.marginCrossStart = row ? mt : ml;
  it.marginCrossEnd = row ? mb : mr;
  it.align = cs.alignSelf == Align::Auto ? s.alignItems : cs.alignSelf;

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
    cross = Clamp(cross, crossMin, crossMax, crossAvail);
  }

  const float mainAvail = row ? innerWidth : innerHeight;
  const Length& mainLength = row ? cs.width : cs.height;
  const Length& mainMin = row ? cs.minWidth : cs.minHeight;
  const Length& mainMax = row ? cs.maxWidth : cs.maxHeight;
  if (!row && (mainLength.IsPercent() || mainMin.IsPercent() || mainMax.IsPercent())) {
    usesHeight = true;
  }
  float base = mainLength.Resolve(mainAvail);
  if (std::isnan(base)) {
    if (row) {
      base = MaxContentWidth(child, innerWidth);
    } else {
      if (std::isnan(cross)) {
        cross =
            std::min(MaxContentWidth(child, innerWidth), std::max(0.0f, innerWidth - crossMargins));
        cross = Clamp(cross, crossMin, crossMax, innerWidth);
      }
      base = ContentHeight(child, cross, innerWidth);
    }
  }
  base = Clamp(base, mainMin, mainMax, mainAvail);

  it.main = base;
  it.cross = cross;
  it.grow = cs.flexGrow;
  it.shrink = cs.flexShrink;
  it.cursorAfter += it.marginMainStart + base + it.marginMainEnd;
  it.growAfter += it.grow;
  it.shrinkAfter += it.shrink * base;
  if (usesHeight && !line.usesInnerHeight) {
    line.usesInnerHeight = true;
    line.innerHeight = innerHeight;
  }
}

float FlexLayout::Flow(Element& element, float innerWidth, float innerHeight, float originX,
                       float originY, bool arrange) {
  const ComputedStyle& s = element.ComputedNoRefresh();
  LayoutNode& node = element.Layout();
  FlexLineCache& line = node.line;
  const auto& kids = element.HierarchyChildren();
  const auto n = static_cast<uint32_t>(kids.size());
  const bool row = s.flexDirection == FlexDirection::Row;

  if (!SameKey(line.innerWidth, innerWidth) ||
      (line.usesInnerHeight && !SameKey(line.innerHeight, innerHeight))) {
    line.validItems = 0;
    line.arrangedItems = 0;
    line.usesInnerHeight = false;
    line.innerWidth = innerWidth;
  }
  if (arrange && (line.originX != originX || line.originY != originY)) {
    line.arrangedItems = 0;
    line.originX = originX;
    line.originY = originY;
  }
  if (!line.usesInnerHeight) {
    line.innerHeight = innerHeight;
  }
  if (line.validItems > n) {
    line.validItems = n;
  }
  while (!line.absoluteItems.empty() && line.absoluteItems.back() >= line.validItems) {
    line.absoluteItems.pop_back();
  }
  for (uint32_t i = line.validItems; i < n; ++i) {
    ComputeItem(element, s, i, innerWidth, innerHeight);
    if (line.usesInnerHeight && !SameKey(line.innerHeight, innerHeight)) {
      line.innerHeight = innerHeight;
    }
  }
  line.validItems = n;

  const FlexItemCache* last = n > 0 ? &kids[n - 1]->Layout().item : nullptr;
  const float sumMain = last ? last->cursorAfter : 0;
  const float sumGrow = last ? last->growAfter : 0;
  const float sumShrink = last ? last->shrinkAfter : 0;
  const float mainAvail = row ? innerWidth : innerHeight;
  const bool definite = !std::isnan(mainAvail);
  const float free = definite ? mainAvail - sumMain : 0;
  const bool distribute =
      definite && ((free > kEpsilon && sumGrow > 0) || (free < -kEpsilon && sumShrink > 0));

  if (!row && !arrange) {
    return sumMain;
  }

  if (!row && !distribute &&
      (s.justifyContent == Justify::FlexStart || std::fabs(free) <= kEpsilon || !definite)) {
    // Stacked column: every child sits right after the one before, so the children placed by
    // the last pass stay where they are.
    const uint32_t begin = line.arrangedStacked ? line.arrangedItems : 0;
    for (uint32_t i = begin; i < n; ++i) {
      Element& child = *kids[i];
      const FlexItemCache& it = child.Layout().item;
      if (!it.inFlow) {
        continue;
      }
      const float before = i > 0 ? kids[i - 1]->Layout().item.cursorAfter : 0;
      UiRect& r = child.Layout().rect;
      r.x = originX +
            CrossOffset(it.align, innerWidth, it.cross, it.marginCrossStart, it.marginCrossEnd);
      r.y = originY + before + it.marginMainStart;
      Arrange(child, it.cross, it.main, innerWidth);
    }
    line.arrangedItems = n;
    line.arrangedStacked = true;
  } else {
    // Distribute free space, then size the cross axis and place every child.
    // Arranging children runs this again for them, so these can't be shared buffers.
    std::vector<float> finals(n, 0.0f);
    std::vector<float> crosses(n, 0.0f);
    float used = 0;
    float maxCross = 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
      Element& child = *kids[i];
      const FlexItemCache& it = child.Layout().item;
      if (!it.inFlow) {
        continue;
      }
      const ComputedStyle& cs = child.ComputedNoRefresh();
      float size = it.main;
      if (distribute) {
        size += free > 0 ? free * it.grow / sumGrow : free * it.shrink * it.main / sumShrink;
        size = row ? Clamp(size, cs.minWidth, cs.maxWidth, innerWidth)
                   : Clamp(size, cs.minHeight, cs.maxHeight, innerHeight);
      }
      finals[i] = size;
      float cross = it.cross;
      if (std::isnan(cross)) {
        cross =
            Clamp(ContentHeight(child, size, innerWidth), cs.minHeight, cs.maxHeight, innerHeight);
      }
      crosses[i] = cross;
      used += it.marginMainStart + size + it.marginMainEnd;
      maxCross = std::max(maxCross, it.marginCrossStart + cross + it.marginCrossEnd);
      ++count;
    }
    const float lineCross = row ? (std::isnan(innerHeight) ? maxCross : innerHeight) : innerWidth;
    if (!arrange) {
      return lineCross;
    }
    const float remaining = definite ? mainAvail - used : 0;
    float lead = 0;
    float between = 0;
    switch (s.justifyContent) {
      case Justify::FlexStart:
        break;
      case Justify::Center:
        lead = remaining / 2;
        break;
      case Justify::FlexEnd:
        lead = remaining;
        break;
      case Justify::SpaceBetween:
        if (remaining > 0 && count > 1) {
          between = remaining / static_cast<float>(count - 1);
        }
        break;
      case Justify::SpaceAround:
        if (remaining > 0 && count > 0) {
          between = remaining / static_cast<float>(count);
          lead = between / 2;
        } else {
          lead = remaining / 2;
        }
        break;
    }
    float cursor = lead;
    for (uint32_t i = 0; i < n; ++i) {
      Element& child = *kids[i];
      const FlexItemCache& it = child.Layout().item;
      if (!it.inFlow) {
        continue;
      }
      float cross = crosses[i];
      if (row && it.align == Align::Stretch && std::isnan(it.cross) &&
          child.ComputedNoRefresh().height.IsAuto()) {
        const ComputedStyle& cs = child.ComputedNoRefresh();
        cross = Clamp(lineCross - it.marginCrossStart - it.marginCrossEnd, cs.minHeight,
                      cs.maxHeight, innerHeight);
      }
      cursor += it.marginMainStart;
      const float crossPos =
          CrossOffset(it.align, lineCross, cross, it.marginCrossStart, it.marginCrossEnd);
      UiRect& r = child.Layout().rect;
      if (row) {
        r.x = originX + cursor;
        r.y = originY + crossPos;
        Arrange(child, finals[i], cross, innerWidth);
      } else {
        r.x = originX + crossPos;
        r.y = originY + cursor;
        Arrange(child, cross, finals[i], innerWidth);
      }
      cursor += finals[i] + it.marginMainEnd + between;
    }
    line.arrangedItems = n;
    line.arrangedStacked = false;
  }

  for (uint32_t index : line.absoluteItems) {
    ArrangeAbsolute(element, *kids[index], node.rect.width, node.rect.height);
  }
  return row ? 0 : sumMain;
}

void FlexLayout::ArrangeAbsolute(Element& container, Element& child, float width, float height) {
  const ComputedStyle& ps = container.ComputedNoRefresh();
  const float bl = ps.borderWidth[kLeft];
  const float bt = ps.borderWidth[kTop];
  const float cbWidth = std::max(0.0f, width - bl - ps.borderWidth[kRight]);
  const float cbHeight = std::max(0.0f, height - bt - ps.borderWidth[kBottom]);
  const ComputedStyle& cs = child.ComputedNoRefresh();
  const float ml = cs.margin[kLeft].ResolveOrZero(cbWidth);
  const float mt = cs.margin[kTop].ResolveOrZero(cbWidth);
  const float mr = cs.margin[kRight].ResolveOrZero(cbWidth);
  const float mb = cs.margin[kBottom].ResolveOrZero(cbWidth);
  const float left = cs.left.Resolve(cbWidth);
  const float right = cs.right.Resolve(cbWidth);
  const float top = cs.top.Resolve(cbHeight);
  const float bottom = cs.bottom.Resolve(cbHeight);

  float w = cs.width.Resolve(cbWidth);
  if (std::isnan(w) && !std::isnan(left) && !std::isnan(right)) {
    w = cbWidth - left - right - ml - mr;
  }
  if (std::isnan(w)) {
    w = std::min(MaxContentWidth(child, cbWidth), std::max(0.0f, cbWidth - ml - mr));
  }
  w = Clamp(w, cs.minWidth, cs.maxWidth, cbWidth);
  float h = cs.height.Resolve(cbHeight);
  if (std::isnan(h) && !std::isnan(top) && !std::isnan(bottom)) {
    h = cbHeight - top - bottom - mt - mb;
  }
  if (std::isnan(h)) {
    h = ContentHeight(child, w, cbWidth);
  }
  h = Clamp(h, cs.minHeight, cs.maxHeight, cbHeight);

  UiRect& r = child.Layout().rect;
  if (!std::isnan(left)) {
    r.x = bl + left + ml;
  } else if (!std::isnan(right)) {
    r.x = width - ps.borderWidth[kRight] - right - mr - w;
  } else {
    r.x = bl + ps.padding[kLeft].ResolveOrZero(cbWidth) + ml;
  }
  if (!std::isnan(top)) {
    r.y = bt + top + mt;
  } else if (!std::isnan(bottom)) {
    r.y = height - ps.borderWidth[kBottom] - bottom - mb - h;
  } else {
    r.y = bt + ps.padding[kTop].ResolveOrZero(cbWidth) + mt;
  }
  Arrange(child, w, h, cbWidth);
}

}  // namespace platform
