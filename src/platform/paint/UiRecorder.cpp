/*
 * Walks the element tree of a document and appends display items in paint order, parents before
 * children. A Frame carries what is inherited on the way down: matrix, clip, opacity and the
 * parent's width. RecordElement derives an element's frame, records its box, text and surface,
 * then makes a second frame for the children with clipping and scrolling added. The item builders
 * work in the element's own coordinates and hand their items to Push, which applies the frame and
 * drops what falls outside the clip. Text is placed from the shaped layouts of the shared cache.
 */
#include "platform/paint/UiRecorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <pango/pangocairo.h>

#include "platform/paint/ElementSurface.h"
#include "platform/paint/TextLayoutCache.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/TextElement.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UiTransform.h"

namespace platform {

namespace {

// Antialiased edges reach a little past a shape's box.
constexpr float kEdge = 1;

// Rectangles that do not meet give a width or height of 0, never a negative one: spans 0 to 10 and
// 20 to 30 give x 20, width 0. Callers test for that to drop what is hidden.
UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiRect Outset(const UiRect& r, float by) {
  return UiRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// From an element's own box to its parent's: its laid-out place, translate, then rotate and
// scale about its transform origin.
Affine LocalMatrix(Element& element) {
  const UiTransform::Placement p = UiTransform::PlacementOf(element);
  const ComputedStyle& s = element.ComputedNoRefresh();
  // The last matrix acts on a point first, so the origin is moved to zero, scaled and rotated
  // about, then put in place. A box placed at (10, 20) with its origin at (50, 25) and a half turn
  // sends its corner (0, 0) to (-50, -25), then (50, 25), then (110, 70).
  Affine m = Affine::Translation(p.x + p.originX, p.y + p.originY);
  if (s.rotate != 0) {
    m = m.Then(Affine::Rotation(s.rotate));
  }
  if (s.scale.x != 1 || s.scale.y != 1) {
    m = m.Then(Affine::Scaling(s.scale.x, s.scale.y));
  }
  return m.Then(Affine::Translation(-p.originX, -p.originY));
}

bool Shows(const StyleColor& c) {
  return c.a > 0;
}

TextAlign AlignOf(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return TextAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

// The part of the spare height that goes above the text: none for upper anchors, half for middle
// ones, the whole for lower ones.
float VerticalShare(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

void UiRecorder::Record(Document& document) {
  // Both refreshes come before the walk, because the helpers read computed styles without
  // refreshing them and take boxes as laid out.
  document.RefreshStyles();
  document.RefreshLayout();
  // Relative background image paths are resolved against this folder in RecordBox.
  documentFolder = std::filesystem::path(document.SourcePath()).parent_path();
  Frame root;
  root.parentWidth = document.Width();
  RecordElement(document.Root(), root);
}

// Fills in the inherited fields, so callers set just the item's own content and give its extent in
// local coordinates. The bound is in screen space, widened for antialiasing before it is cut to
// the clip, so it never reaches outside the clip.
void UiRecorder::Push(DisplayItem item, const Frame& frame, const UiRect& local) {
  item.matrix = frame.matrix;
  item.clipped = frame.clipped;
  item.clip = frame.clip;
  item.opacity = frame.opacity;
  UiRect bound = Outset(frame.matrix.MapBound(local), kEdge);
  if (frame.clipped) {
    bound = Intersect(bound, frame.clip);
  }
  if (bound.width <= 0 || bound.height <= 0) {
    return;
  }
  item.bound = bound;
  list.push_back(std::move(item));
}

void UiRecorder::RecordElement(Element& element, const Frame& parent) {
  const ComputedStyle& style = element.ResolvedStyle();
  if (style.display == DisplayStyle::None) {
    return;
  }
  Frame frame = parent;
  frame.matrix = parent.matrix.Then(LocalMatrix(element));
  frame.opacity = parent.opacity * style.opacity;
  // Opacities multiply down the tree, so nothing below an element at zero could show and the whole
  // subtree is skipped.
  if (frame.opacity <= 0) {
    return;
  }
  const UiRect& r = element.Layout().rect;
  // Unlike display None, a hidden visibility skips the element's own items but still walks its
  // children, which are judged by their own style.
  if (style.visibility == Visibility::Visible) {
    RecordBox(element, frame);
    RecordText(element, frame);
    if (ElementSurface::Any()) {
      RecordSurface(element, frame);
    }
  }
  if (element.HierarchyChildren().empty()) {
    return;
  }
  Frame inner = frame;
  inner.parentWidth = r.width;
  if (style.overflow == Overflow::Hidden) {
    // The clip is an upright rectangle on screen, the bound of the mapped box, and nested clips
    // can only shrink it.
    const UiRect box = frame.matrix.MapBound(UiRect{0, 0, r.width, r.height});
    inner.clip = frame.clipped ? Intersect(frame.clip, box) : box;
    inner.clipped = true;
    if (inner.clip.width <= 0 || inner.clip.height <= 0) {
      return;
    }
  }
  const LayoutNode& layout = element.Layout();
  if (layout.scrollX != 0 || layout.scrollY != 0) {
    // Scrolling moves the children's matrix after the clip was taken from the unscrolled one, so
    // the window stays put while the content slides beneath it.
    inner.matrix = inner.matrix.Then(Affine::Translation(-layout.scrollX, -layout.scrollY));
  }
  // The children may be replaced by what they do while recorded; hold them.
  const auto& all = element.HierarchyChildren();
  // The range indexes the child list as it is now, so the copy is made at once, before recording a
  // child can alter the list.
  const auto [first, last] = ChildrenInClip(element, inner);
  const std::vector<std::shared_ptr<Element>> children(all.begin() + static_cast<long>(first),
                                                       all.begin() + static_cast<long>(last));
  for (const auto& child : children) {
    RecordElement(*child, inner);
  }
}

std::pair<size_t, size_t> UiRecorder::ChildrenInClip(Element& element, const Frame& inner) {
  const auto& children = element.HierarchyChildren();
  const LayoutNode& node = element.Layout();
  const Affine& m = inner.matrix;
  // A lazy column's children go down in order; with the clip upright, those outside it are
  // skipped without a visit. Their own transforms may reach kChildReach past their boxes.
  if (!node.line.lazy || !node.line.arrangedStacked || !inner.clipped || m.yx != 0 || m.xy != 0 ||
      m.yy <= 0) {
    return {0, children.size()};
  }
  // Maps the clip's edges back into the column's coordinates by undoing the offset and scale. With
  // scale 1, y0 at -2000 and a clip from 100 to 700, children between 2100 and 2700 are wanted,
  // widened by the reach at both ends.
  const float top = static_cast<float>((inner.clip.y - m.y0) / m.yy) - kChildReach;
  const float bottom =
      static_cast<float>((inner.clip.y + inner.clip.height - m.y0) / m.yy) + kChildReach;
  // Binary search, which needs the children's edges to grow with their index; the stacked check
  // above stands for that. The first child kept is the one whose lower edge reaches the top.
  const auto from = std::partition_point(children.begin(), children.end(),
                                         [&](const std::shared_ptr<Element>& e) {
                                           const UiRect& r = e->Layout().rect;
                                           return r.y + r.height < top;
                                         });
  const auto to = std::partition_point(
      from, children.end(),
      [&](const std::shared_ptr<Element>& e) { return e->Layout().rect.y <= bottom; });
  return {static_cast<size_t>(from - children.begin()), static_cast<size_t>(to - children.begin())};
}

void UiRecorder::RecordSurface(Element& element, const Frame& frame) {
  const ElementSurface* surface = ElementSurface::Of(element);
  if (surface == nullptr) {
    return;
  }
  const UiRect& r = element.Layout().rect;
  DisplayItem item;
  item.kind = DisplayItem::Kind::Surface;
  item.width = r.width;
  item.height = r.height;
  item.surfaceKey = reinterpret_cast<uintptr_t>(surface);
  item.surfaceVersion = surface->Version();
  Push(std::move(item), frame, UiRect{0, 0, r.width, r.height});
}

void UiRecorder::RecordBox(Element& element, const Frame& frame) {
  const ComputedStyle& s = element.ComputedNoRefresh();
  const UiRect& r = element.Layout().rect;
  DisplayItem item;
  item.kind = DisplayItem::Kind::Box;
  item.width = r.width;
  item.height = r.height;
  item.background = s.backgroundColor;
  item.image = s.backgroundImage;
  // Absolute paths are kept as they are; an empty one must stay empty, since it means no image
  // further down.
  if (!item.image.empty() && std::filesystem::path(item.image).is_relative()) {
    item.image = (documentFolder / item.image).string();
  }
  item.imageSize = s.backgroundSize;
  bool border = false;
  for (int side = 0; side < 4; ++side) {
    item.borderWidth[side] = s.borderWidth[side];
    item.borderColor[side] = s.borderColor[side];
    border = border || (s.borderWidth[side] > 0 && Shows(s.borderColor[side]));
  }
  const float shorter = std::min(r.width, r.height);
  // Half the shorter side is the limit, so neighbouring corners cannot overlap: in a box of 100 by
  // 40 a radius of 30 becomes 20.
  for (int corner = 0; corner < 4; ++corner) {
    item.radius[corner] =
        std::clamp(s.borderRadius[corner].ResolveOrZero(shorter), 0.0f, shorter / 2);
  }
  if (!Shows(item.background) && !border && item.image.empty()) {
    return;
  }
  // Push would not drop an empty box, because its outset turns a size of 0 into a bound 2 pixels
  // wide.
  if (r.width <= 0 || r.height <= 0) {
    return;
  }
  Push(std::move(item), frame, UiRect{0, 0, r.width, r.height});
}

void UiRecorder::RecordText(Element& element, const Frame& frame) {
  TextElement* textElement = element.AsTextElement();
  if (textElement == nullptr) {
    return;
  }
  const ComputedStyle& s = element.ComputedNoRefresh();
  const auto* field = dynamic_cast<const TextField*>(textElement);
  const bool caret = field != nullptr && element.IsFocused();
  // An empty field with the focus goes on, as its caret still has to be drawn.
  if (textElement->Text().empty() && !caret) {
    return;
  }
  const UiRect& r = element.Layout().rect;
  // Padding on every side, top and bottom included, is resolved against the parent's width.
  const float left = s.borderWidth[kLeft] + s.padding[kLeft].ResolveOrZero(frame.parentWidth);
  const float top = s.borderWidth[kTop] + s.padding[kTop].ResolveOrZero(frame.parentWidth);
  const float right = s.borderWidth[kRight] + s.padding[kRight].ResolveOrZero(frame.parentWidth);
  const float bottom = s.borderWidth[kBottom] + s.padding[kBottom].ResolveOrZero(frame.parentWidth);
  const float contentWidth = std::max(0.0f, r.width - left - right);
  const float contentHeight = std::max(0.0f, r.height - top - bottom);

  DisplayItem item;
  item.kind = DisplayItem::Kind::Text;
  item.width = r.width;
  item.height = r.height;
  item.text = textElement->Text();
  item.color = s.color;
  item.look.fontSize = s.fontSize;
  item.look.fontStyle = s.fontStyle;
  item.look.letterSpacing = s.LetterSpacingPixels();
  item.look.wrap = textElement->Wraps(s);
  item.look.ellipsis = !item.look.wrap && s.textOverflow == TextOverflow::Ellipsis;
  item.look.align = AlignOf(s.textAlign);
  // A free text keeps the default width of -1, which the placement below tests for.
  if (item.look.wrap || item.look.ellipsis) {
    item.look.width = contentWidth;
  }

  PangoLayout* layout = texts.Get(item.text, item.look);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  const float textWidth = static_cast<float>(logical.width) / PANGO_SCALE;
  const float textHeight = static_cast<float>(logical.height) / PANGO_SCALE;
  const float share = item.look.align == TextAlign::Center  ? 0.5f
                      : item.look.align == TextAlign::Right ? 1.0f
                                                            : 0.0f;
  // A layout with a width aligns its lines itself; a free one is placed as a whole.
  item.textX = left + (item.look.width >= 0 ? 0 : (contentWidth - textWidth) * share);
  // Text taller than its room gets a negative offset unless it is anchored at the top, and so
  // sticks out above.
  item.textY = top + (contentHeight - textHeight) * VerticalShare(s.textAlign);

  // A single-line field scrolls its text sideways so that the caret stays in view, cut to its
  // box; the rest of a field's text is hidden, not drawn over its neighbours.
  Frame shown = frame;
  const bool scrolls = field != nullptr && !item.look.wrap;
  if (scrolls) {
    PangoRectangle at;
    pango_layout_get_cursor_pos(layout, static_cast<int>(field->Caret()), &at, nullptr);
    const float caretX = static_cast<float>(at.x) / PANGO_SCALE;
    // The 2 leaves room for the caret. For left-aligned text in 100 pixels with the caret at 130,
    // the text moves 32 to the left and the caret stands at 98.
    const float scroll = std::max(0.0f, caretX + 2 - contentWidth);
    item.textX -= scroll;
    const UiRect box = frame.matrix.MapBound(UiRect{0, 0, r.width, r.height});
    shown.clip = frame.clipped ? Intersect(frame.clip, box) : box;
    shown.clipped = true;
    if (shown.clip.width <= 0 || shown.clip.height <= 0) {
      return;
    }
  }
  // The bound follows the ink, not the logical size, because glyphs may reach past their advance
  // box. It is taken after the scroll has changed textX.
  UiRect local{item.textX + static_cast<float>(ink.x) / PANGO_SCALE,
               item.textY + static_cast<float>(ink.y) / PANGO_SCALE,
               static_cast<float>(ink.width) / PANGO_SCALE,
               static_cast<float>(ink.height) / PANGO_SCALE};
  if (caret) {
    // The caret may stand before or after the anchor, so the two are ordered first.
    const size_t from = std::min(field->Caret(), field->Anchor());
    const size_t to = std::max(field->Caret(), field->Anchor());
    if (from != to && !item.look.wrap) {
      PangoRectangle start;
      PangoRectangle end;
      pango_layout_index_to_pos(layout, static_cast<int>(from), &start);
      pango_layout_index_to_pos(layout, static_cast<int>(to), &end);
      DisplayItem selection;
      selection.kind = DisplayItem::Kind::Box;
      selection.background = StyleColor{0.29f, 0.48f, 0.97f, 0.3f};
      selection.width = static_cast<float>(end.x - start.x) / PANGO_SCALE;
      selection.height = textHeight;
      const float x = item.textX + static_cast<float>(start.x) / PANGO_SCALE;
      // The band takes the field's clip from shown, so a selection that runs past the box is cut
      // like the text.
      Frame band = shown;
      band.matrix = shown.matrix.Then(Affine::Translation(x, item.textY));
      Push(std::move(selection), band, UiRect{0, 0, selection.width, textHeight});
    }
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, static_cast<int>(field->Caret()), &strong, nullptr);
    DisplayItem caretItem;
    caretItem.kind = DisplayItem::Kind::Caret;
    caretItem.color = item.color;
    caretItem.width = 2;
    caretItem.height = static_cast<float>(strong.height) / PANGO_SCALE;
    Frame at = shown;
    // The caret is 2 wide, so moving it back by 1 centres it on the position between two
    // characters.
    at.matrix = shown.matrix.Then(
        Affine::Translation(item.textX + static_cast<float>(strong.x) / PANGO_SCALE - 1,
                            item.textY + static_cast<float>(strong.y) / PANGO_SCALE));
    // The order of pushes is the order of painting: selection beneath, then the text, then the
    // caret on top. The item is copied here, not moved.
    if (!item.text.empty()) {
      Push(item, shown, local);
    }
    const UiRect caretBox{0, 0, caretItem.width, caretItem.height};
    Push(std::move(caretItem), at, caretBox);
    return;
  }
  Push(std::move(item), shown, local);
}

}  // namespace platform
