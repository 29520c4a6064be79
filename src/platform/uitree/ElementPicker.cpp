/*
 * Hit-tests a tree from front to back, handing each element's world transform down to its
 * children. Pick refreshes layout once through the root, because PickIn reads styles and
 * rectangles as they stand. The first hit found ends the search.
 */
#include "platform/uitree/ElementPicker.h"

#include "platform/uitree/Element.h"
#include "platform/uitree/UiTransform.h"

namespace platform {

namespace {

Element* PickIn(Element& element, const UiTransform& parentWorld, float x, float y) {
  const ComputedStyle& style = element.ComputedNoRefresh();
  if (style.display == DisplayStyle::None) {
    return nullptr;
  }
  const UiTransform world = parentWorld.Then(UiTransform::Local(element));
  const UiRect& r = element.Layout().rect;
  const UiRect box = world.Map(UiRect{0, 0, r.width, r.height});
  const bool inside = box.Contains(x, y);
  // Only hidden overflow rules out the children here; otherwise a child sticking out of its
  // parent's box can still be hit.
  if (style.overflow == Overflow::Hidden && !inside) {
    return nullptr;
  }
  // Scrolling shifts the children, not the element's own box: unscaled, with scrollY 30, a child
  // at y 50 is tested at 20.
  const UiTransform childWorld =
      world.Then(UiTransform::Offset(-element.Layout().scrollX, -element.Layout().scrollY));
  const auto& children = element.HierarchyChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (Element* hit = PickIn(**it, childWorld, x, y)) {
      return hit;
    }
  }
  // A hidden element takes no pointer; its children may be visible again, so they were asked.
  if (inside && element.GetPickingMode() == PickingMode::Position &&
      style.visibility == Visibility::Visible) {
    return &element;
  }
  return nullptr;
}

}  // namespace

Element* ElementPicker::Pick(Element& root, float x, float y) {
  root.LayoutRect();
  return PickIn(root, UiTransform{}, x, y);
}

}  // namespace platform
