/*
 * Turns computed styles into rectangles, working down from the root. Arrange sets an element's
 * size, lets FlexLine lay out its children and places the absolute ones itself. Sizes that depend
 * on content come from ContentHeight and MaxContentWidth, which keep their last result in the
 * LayoutNode; a change that affects them has to go through MarkLayoutDirty, or the old numbers are
 * reused. The Estimate methods guess from the text length without measuring.
 */
#include "platform/uitree/FlexLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/uitree/Element.h"
#include "platform/uitree/FlexLine.h"
#include "platform/uitree/FlexMetrics.h"
#include "platform/uitree/TextElement.h"
#include "platform/uitree/TextMeasurer.h"

namespace platform {

namespace {

// Lines of a guessed text are this many font sizes apart.
constexpr float kLineSpacing = 1.4f;
// A scroll correction moves the window; this many passes settle it.
constexpr int kMaxPasses = 3;

}  // namespace

void FlexLayout::Run(Element& root, float width, float height) {
  LayoutNode& node = root.Layout();
  node.rect.x = 0;
  node.rect.y = 0;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    Arrange(root, width, height, width);
    if (corrected.empty()) {
      return;
    }
    // Without the mark, Arrange would return early, as the sizes have not changed. After the last
    // pass the containers stay dirty, so the next Run takes them up.
    for (Element* container : corrected) {
      container->MarkLayoutDirty();
    }
    corrected.clear();
  }
}

float FlexLayout::EstimateWidth(Element& element, float reference) {
  const ComputedStyle& s = element.ComputedNoRefresh();
  float content = 0;
  // Ten code points at font size 16 without letter spacing count as 160 pixels, before padding and
  // border.
  if (TextElement* text = element.AsTextElement()) {
    // Wide (CJK) glyphs are about a font size across; narrower ones make this an upper bound.
    content = static_cast<float>(text->CodePoints()) * (s.fontSize + s.LetterSpacingPixels());
  }
  return content + FlexMetrics::PaddingBorder(s, reference).Horizontal();
}

float FlexLayout::EstimateHeight(Element& element, float width, float reference) {
  const ComputedStyle& s = element.ComputedNoRefresh();
  const FlexMetrics::Box box = FlexMetrics::PaddingBorder(s, reference);
  float lines = 1;
  if (TextElement* text = element.AsTextElement()) {
    // The floor of one font size keeps the divisor from reaching zero or below in a narrow box.
    // With 25 code points at size 16, the natural width is 400; an inner width of 150 gives 3
    // lines, or 67.2 pixels of text. Empty text still counts as one line.
    const float inner = std::max(s.fontSize, width - box.Horizontal());
    const float natural =
        static_cast<float>(text->CodePoints()) * (s.fontSize + s.LetterSpacingPixels());
    lines = text->Wraps(s) ? std::max(1.0f, std::ceil(natural / inner)) : 1.0f;
  }
  return lines * s.fontSize * kLineSpacing + box.Vertical();
}

void FlexLayout::Arrange(Element& element, float width, float height, float reference) {
  LayoutNode& node = element.Layout();
  // A clean element given the same size and reference keeps its whole branch as it is; a change
  // further down shows here because MarkLayoutDirty marks the ancestors too.
  if (!node.dirty && node.arrangedWidth == width && node.arrangedHeight == height &&
      FlexMetrics::SameKey(node.arrangedReference, reference)) {
    return;
  }
  node.rect.width = width;
  node.rect.height = height;
  const FlexMetrics::Box box = FlexMetrics::PaddingBorder(element.ComputedNoRefresh(), reference);
  FlexLine(*this, element, std::max(0.0f, width - box.Horizontal()),
           std::max(0.0f, height - box.Vertical()))
      .Arrange(box.left, box.top);
  const auto& children = element.HierarchyChildren();
  // Absolute children get the outer size, since ArrangeAbsolute takes the borders off itself.
  for (uint32_t index : node.line.absoluteItems) {
    ArrangeAbsolute(element, *children[index], width, height);
  }
  // Runs after the children are placed, because the scroll limit is read from their rectangles.
  if (node.scrollX != 0 || node.scrollY != 0) {
    ClampScroll(element, width, height);
  }
  node.arrangedWidth = width;
  node.arrangedHeight = height;
  node.arrangedReference = reference;
  node.dirty = false;
}

void FlexLayout::ClampScroll(Element& element, float width, float height) {
  LayoutNode& node = element.Layout();
  float right = 0;
  float bottom = 0;
  for (const auto& child : element.HierarchyChildren()) {
    const UiRect& r = child->Layout().rect;
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  // Content ending at 500 in a box 300 high allows a scroll of up to 200. The inner max keeps the
  // upper bound from falling below zero, where std::clamp would be undefined.
  node.scrollX = std::clamp(node.scrollX, 0.0f, std::max(0.0f, right - width));
  node.scrollY = std::clamp(node.scrollY, 0.0f, std::max(0.0f, bottom - height));
}

float FlexLayout::ContentHeight(Element& element, float width, float reference) {
  LayoutNode& node = element.Layout();
  if (node.measuredForWidth == width && FlexMetrics::SameKey(node.measuredReference, reference)) {
    return node.measuredHeight;
  }
  const ComputedStyle& s = element.ComputedNoRefresh();
  const FlexMetrics::Box box = FlexMetrics::PaddingBorder(s, reference);
  const float innerWidth = std::max(0.0f, width - box.Horizontal());
  float content = 0;
  if (TextElement* text = element.AsTextElement()) {
    content = text->MeasureText(measurer, s, innerWidth).height;
  } else {
    // NAN stands for a height that is not known yet, as it is what is being measured.
    content = FlexLine(*this, element, innerWidth, NAN).MeasureHeight();
  }
  node.measuredForWidth = width;
  node.measuredReference = reference;
  node.measuredHeight = content + box.Vertical();
  return node.measuredHeight;
}

float FlexLayout::MaxContentWidth(Element& element, float reference) {
  LayoutNode& node = element.Layout();
  // NAN marks a width not yet measured. The reference can be NAN as well, as in the recursive call
  // below, and a plain == would then never match.
  if (!std::isnan(node.maxContentWidth) &&
      FlexMetrics::SameKey(node.maxContentReference, reference)) {
    return node.maxContentWidth;
  }
  const ComputedStyle& s = element.ComputedNoRefresh();
  const FlexMetrics::Box box = FlexMetrics::PaddingBorder(s, reference);
  float content = 0;
  if (TextElement* text = element.AsTextElement()) {
    // Unlimited width keeps the text from wrapping, so this is the width it would like to have.
    content = text->MeasureText(measurer, s, INFINITY).width;
  } else {
    // Children of 40 and 60 pixels need 100 in a row but 60 in a column.
    const bool row = s.flexDirection == FlexDirection::Row;
    for (const auto& child : element.HierarchyChildren()) {
      const ComputedStyle& cs = child->ComputedNoRefresh();
      if (cs.display == DisplayStyle::None || cs.position == PositionType::Absolute) {
        continue;
      }
      // The container's width is still open here, so percentages have nothing to refer to: a
      // percent width falls back to the content's width, and percent margins count as zero.
      float w = cs.width.unit == LengthUnit::Pixel ? cs.width.value : MaxContentWidth(*child, NAN);
      w = FlexMetrics::ClampPixels(w, cs.minWidth, cs.maxWidth) +
          cs.margin[kLeft].ResolveOrZero(NAN) + cs.margin[kRight].ResolveOrZero(NAN);
      content = row ? content + w : std::max(content, w);
    }
  }
  node.maxContentReference = reference;
  node.maxContentWidth = content + box.Horizontal();
  return node.maxContentWidth;
}

// Offsets and percentages refer to the container's box inside its borders, and vertical margins
// resolve against its width too. In a container 200 wide with borders of 2, that box is 196; left
// 10 and right 20 without margins then give a width of 166.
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
  // With neither a width nor both offsets, the child takes its content's width, up to the room the
  // margins leave.
  if (std::isnan(w)) {
    w = std::min(MaxContentWidth(child, cbWidth), std::max(0.0f, cbWidth - ml - mr));
  }
  w = FlexMetrics::Clamp(w, cs.minWidth, cs.maxWidth, cbWidth);
  float h = cs.height.Resolve(cbHeight);
  if (std::isnan(h) && !std::isnan(top) && !std::isnan(bottom)) {
    h = cbHeight - top - bottom - mt - mb;
  }
  if (std::isnan(h)) {
    // The width must be final, limits included, before this call, because text wraps to it.
    h = ContentHeight(child, w, cbWidth);
  }
  h = FlexMetrics::Clamp(h, cs.minHeight, cs.maxHeight, cbHeight);

  UiRect& r = child.Layout().rect;
  // Left wins when both sides are set. With right 20 alone and a width of 100 in the example
  // above, x is 200 - 2 - 20 - 100 = 78. With neither, the child starts at the container's padding
  // edge, wherever its siblings are.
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
  // Arrange writes the width and height but not x and y, so the position set above stands.
  Arrange(child, w, h, cbWidth);
}

}  // namespace platform
