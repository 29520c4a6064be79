/*
 * Keeps the tree's links consistent while elements move, and marks style and layout as stale
 * instead of computing them on the spot. An edit of a child list is followed by the same steps:
 * fix the parent links and sibling indexes, invalidate the line data from the first changed index,
 * and mark the layout dirty. Attach and Detach then carry the document pointer through the whole
 * branch. Style changes queue the element at its document, and readers such as ResolvedStyle and
 * LayoutRect have the document refresh before they answer.
 */
#include "platform/uitree/Element.h"

#include <algorithm>

#include "platform/uitree/Document.h"
#include "platform/uitree/DocumentScheduler.h"
#include "platform/uitree/ElementScheduler.h"
#include "platform/uitree/EventDispatch.h"
#include "platform/uitree/UiTransform.h"

namespace platform {

Element::Element() : inlineStyle(this), computed(ComputedStyle::Defaults()) {}

Element::Element(std::string name)
    : name(std::move(name)), inlineStyle(this), computed(ComputedStyle::Defaults()) {}

// Children and scheduled items are shared and can outlive this element, while their links back to
// it are raw pointers, so these are cleared here. A scheduler pass skips and drops an item whose
// element is null.
Element::~Element() {
  for (auto& child : children) {
    child->parent = nullptr;
  }
  for (auto& item : scheduledItems) {
    item->element = nullptr;
  }
}

void Element::SetName(std::string value) {
  if (value != name) {
    name = std::move(value);
    MarkStyleDirty(true);
  }
}

void Element::AddClass(std::string_view styleClass) {
  // Empty names and duplicates are turned away, so a class is listed at most once and RemoveClass
  // can stop at the first match.
  if (!styleClass.empty() && !HasClass(styleClass)) {
    // Elements mostly carry one or two classes: growing from one would allocate twice.
    if (classes.empty()) {
      classes.reserve(2);
    }
    classes.emplace_back(styleClass);
    MarkStyleDirty(true);
  }
}

void Element::RemoveClass(std::string_view styleClass) {
  auto it = std::find(classes.begin(), classes.end(), styleClass);
  if (it != classes.end()) {
    classes.erase(it);
    MarkStyleDirty(true);
  }
}

bool Element::HasClass(std::string_view styleClass) const {
  return std::find(classes.begin(), classes.end(), styleClass) != classes.end();
}

void Element::EnableClass(std::string_view styleClass, bool enable) {
  if (enable) {
    AddClass(styleClass);
  } else {
    RemoveClass(styleClass);
  }
}

void Element::ToggleClass(std::string_view styleClass) {
  EnableClass(styleClass, !HasClass(styleClass));
}

void Element::ClearClasses() {
  if (!classes.empty()) {
    classes.clear();
    MarkStyleDirty(true);
  }
}

void Element::Insert(size_t index, std::shared_ptr<Element> child) {
  ContentContainer().InsertInHierarchy(index, std::move(child));
}

void Element::InsertInHierarchy(size_t index, std::shared_ptr<Element> child) {
  // Putting an element under itself or under one of its descendants would close a loop, and walks
  // along the parent links would never end. IsAncestorOf does not count the element itself, hence
  // the separate test.
  if (!child || child.get() == this || child->IsAncestorOf(*this)) {
    return;
  }
  if (child->parent == this) {
    // Taking the child out moves its later siblings down by one. Moving A to index 2 in [A, B, C]
    // becomes an insert at 1 into [B, C] and gives [B, A, C], so A still lands before the element
    // that was at 2.
    if (index > child->indexInParent) {
      --index;
    }
    RemoveFromParentAt(child->indexInParent);
  } else if (child->parent != nullptr) {
    child->parent->RemoveFromParentAt(child->indexInParent);
  }
  // Clamped after the removal above, when the list has its final length; an index past the end
  // appends.
  index = std::min(index, children.size());
  Element* added = child.get();
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  added->parent = this;
  Renumber(index);
  layout.line.Invalidate(static_cast<uint32_t>(index));
  MarkLayoutDirty();
  // The child needs its own mark: it may be clean from an earlier place, and Arrange would skip it
  // if its size came out the same.
  added->MarkLayoutDirty();
  if (document != nullptr) {
    added->Attach(document);
  }
}

void Element::RemoveFromParentAt(size_t index) {
  if (index >= children.size()) {
    return;
  }
  // This reference keeps the child alive past the erase, which may drop the last other one.
  std::shared_ptr<Element> child = children[index];
  // Detaching comes before unlinking, so the document is told while the child still has its parent
  // and index.
  if (child->document != nullptr) {
    child->Detach();
  }
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
  child->parent = nullptr;
  child->indexInParent = 0;
  Renumber(index);
  layout.line.Invalidate(static_cast<uint32_t>(index));
  MarkLayoutDirty();
}

// Restores the rule that children[i]->indexInParent equals i. Callers pass the lowest position
// that changed; removal and dirty marking rely on these indexes instead of searching.
void Element::Renumber(size_t from) {
  for (size_t i = from; i < children.size(); ++i) {
    children[i]->indexInParent = i;
  }
}

void Element::Remove(Element& child) {
  Element& container = ContentContainer();
  if (child.parent == &container) {
    container.RemoveFromParentAt(child.indexInParent);
  }
}

void Element::RemoveAt(size_t index) {
  ContentContainer().RemoveFromParentAt(index);
}

void Element::RemoveFromHierarchy() {
  if (parent != nullptr) {
    parent->RemoveFromParentAt(indexInParent);
  }
}

// The quick path needs rows that are non-null, parentless, listed once and not the container or
// its ancestors. Setting the parent claims a row during the check, so a duplicate fails on its
// second turn; a single misfit sends the whole list down the general path.
void Element::InsertRange(size_t index, std::vector<std::shared_ptr<Element>> list) {
  Element& container = ContentContainer();
  // Each row is taken as it is checked, so that one listed twice is seen the second time.
  size_t taken = 0;
  while (taken < list.size()) {
    Element* e = list[taken].get();
    if (e == nullptr || e->parent != nullptr || e == &container || e->IsAncestorOf(container)) {
      break;
    }
    e->parent = &container;
    ++taken;
  }
  if (taken < list.size()) {
    // The claims must be undone first. InsertInHierarchy would otherwise take a claimed row for a
    // present child and remove whatever sits at the row's unset index.
    for (size_t i = 0; i < taken; ++i) {
      list[i]->parent = nullptr;
    }
    // Rows that move from elsewhere take the general path, one by one.
    for (auto& child : list) {
      Element* added = child.get();
      container.InsertInHierarchy(index, std::move(child));
      // The next row follows where this one really landed, and a rejected row leaves the index
      // alone. A row moved from 0 to index 3 of the same container lands at 2, so the next goes to
      // 3.
      if (added != nullptr && added->parent == &container) {
        index = added->indexInParent + 1;
      }
    }
    return;
  }
  index = std::min(index, container.children.size());
  for (const auto& child : list) {
    child->MarkLayoutDirty();
  }
  const auto at = container.children.begin() + static_cast<std::ptrdiff_t>(index);
  container.children.insert(at, std::make_move_iterator(list.begin()),
                            std::make_move_iterator(list.end()));
  container.Renumber(index);
  container.layout.line.Invalidate(static_cast<uint32_t>(index));
  container.MarkLayoutDirty();
  if (container.document != nullptr) {
    // Moving the pointers out leaves `list` with its old size, so it still gives the number of
    // inserted rows. Attaching waits until the indexes and parent links are in place.
    for (size_t i = index; i < index + list.size(); ++i) {
      container.children[i]->Attach(container.document);
    }
  }
}

void Element::Clear() {
  Element& container = ContentContainer();
  if (container.children.empty()) {
    return;
  }
  std::vector<std::shared_ptr<Element>> removed;
  // The container is already empty while the children detach, but each child keeps its parent link
  // until its own Detach has run.
  removed.swap(container.children);
  // Last first, as removing them one by one did.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    Element& child = **it;
    if (child.document != nullptr) {
      child.Detach();
    }
    child.parent = nullptr;
    child.indexInParent = 0;
  }
  container.layout.line.Invalidate(0);
  container.MarkLayoutDirty();
  // Without a document, `removed` lets go of the elements on return; those held elsewhere live on.
  if (container.document != nullptr) {
    container.document->ReleaseLater(std::move(removed));
  }
}

// Reorders without Detach and Attach, so the element stays in its document throughout and keeps
// its scheduled items running. Moving index 1 of four to the end changes indexes 1 to 3, hence the
// renumbering from the old place.
void Element::BringToFront() {
  if (parent == nullptr || indexInParent + 1 == parent->children.size()) {
    return;
  }
  Element* p = parent;
  const size_t from = indexInParent;
  std::shared_ptr<Element> self = p->children[from];
  p->children.erase(p->children.begin() + static_cast<std::ptrdiff_t>(from));
  p->children.push_back(std::move(self));
  p->Renumber(from);
  p->layout.line.Invalidate(static_cast<uint32_t>(from));
  p->MarkLayoutDirty();
}

void Element::SendToBack() {
  if (parent == nullptr || indexInParent == 0) {
    return;
  }
  Element* p = parent;
  const size_t from = indexInParent;
  std::shared_ptr<Element> self = p->children[from];
  p->children.erase(p->children.begin() + static_cast<std::ptrdiff_t>(from));
  p->children.insert(p->children.begin(), std::move(self));
  // Here the siblings before the old place shift up by one, so numbering starts at 0.
  p->Renumber(0);
  p->layout.line.Invalidate(0);
  p->MarkLayoutDirty();
}

size_t Element::ChildCount() const {
  // ContentContainer is virtual and not const, so the const readers cast to reach it; they don't
  // change the element.
  return const_cast<Element*>(this)->ContentContainer().children.size();
}

Element* Element::ChildAt(size_t index) const {
  const auto& list = Children();
  return index < list.size() ? list[index].get() : nullptr;
}

const std::vector<std::shared_ptr<Element>>& Element::Children() const {
  return const_cast<Element*>(this)->ContentContainer().children;
}

bool Element::IsAncestorOf(const Element& other) const {
  for (const Element* e = other.parent; e != nullptr; e = e->parent) {
    if (e == this) {
      return true;
    }
  }
  return false;
}

// Points the whole branch at the document and hands over its scheduled items, including those
// added while it had none. The walk uses its own stack, so a deep tree does not use up the call
// stack.
void Element::Attach(Document* newDocument) {
  const auto attach = [newDocument](Element& e) {
    e.document = newDocument;
    for (const auto& item : e.scheduledItems) {
      newDocument->Scheduler().Add(item);
    }
  };
  attach(*this);
  // A leaf (a list's bubble) needs no stack.
  if (!children.empty()) {
    std::vector<Element*> stack;
    for (const auto& child : children) {
      stack.push_back(child.get());
    }
    while (!stack.empty()) {
      Element* e = stack.back();
      stack.pop_back();
      attach(*e);
      for (const auto& child : e->children) {
        stack.push_back(child.get());
      }
    }
  }
  // MarkStyleDirty queues an element only when this flag is off. The top of the branch alone is
  // queued; its subtree flag stands for the descendants.
  inStyleQueue = false;
  MarkStyleDirty(true);
}

// Scheduled items stay listed on both sides. The old scheduler skips them while the element is out
// of its document; attaching to the same document lets them go on, and attaching to another moves
// them to its scheduler.
void Element::Detach() {
  Document* old = document;
  const auto detach = [old](Element& e) {
    // The document hears of each element before that element's pointer to it is cleared.
    old->ElementDetached(e);
    e.document = nullptr;
    e.inStyleQueue = false;
  };
  detach(*this);
  // A leaf (a list's bubble) needs no stack.
  if (children.empty()) {
    return;
  }
  std::vector<Element*> stack;
  for (const auto& child : children) {
    stack.push_back(child.get());
  }
  while (!stack.empty()) {
    Element* e = stack.back();
    stack.pop_back();
    detach(*e);
    for (const auto& child : e->children) {
      stack.push_back(child.get());
    }
  }
}

// Queues an element at most once until its flag is cleared. Outside a document the dirty flags are
// just recorded, and Attach does the queueing later.
void Element::MarkStyleDirty(bool subtree) {
  styleSelfDirty = true;
  if (subtree) {
    styleSubtreeDirty = true;
  }
  if (document != nullptr && !inStyleQueue) {
    inStyleQueue = true;
    document->QueueStyle(*this);
  }
}

void Element::OnInlineStyleChanged(StyleProperty) {
  MarkStyleDirty(false);
}

void Element::MarkLayoutDirty() {
  // Up to the first ancestor that is dirty already; it will lay this branch out again.
  Element* e = this;
  e->layout.dirty = true;
  e->layout.ResetMeasures();
  while (Element* p = e->parent) {
    // The parent's line data is invalidated from this child on even when the parent is already
    // dirty, since its earlier mark may have come from a later child.
    p->layout.line.Invalidate(static_cast<uint32_t>(e->indexInParent));
    if (p->layout.dirty) {
      break;
    }
    p->layout.dirty = true;
    p->layout.ResetMeasures();
    e = p;
  }
}

// Resolves from the root down, because each element inherits from its parent's fresh result.
// Nothing is cached, so a call costs the whole chain of ancestors. Inline entries are applied last
// and so override inherited values.
void Element::ResolveDetached() {
  // Without a document there are no sheets: defaults, inherited values and inline style.
  if (parent != nullptr) {
    parent->ResolveDetached();
  }
  ComputedStyle style = ComputedStyle::Defaults();
  if (parent != nullptr) {
    style.InheritFrom(parent->computed);
  }
  for (const auto& [property, value] : inlineStyle.Entries()) {
    style.Apply(property, value);
  }
  computed = style;
}

const ComputedStyle& Element::ResolvedStyle() {
  if (document != nullptr) {
    document->RefreshStyles();
  } else {
    ResolveDetached();
  }
  return computed;
}

bool Element::VisibleInHierarchy() {
  // Visibility is inherited: this element's own value already says what its ancestors' do.
  if (ResolvedStyle().visibility == Visibility::Hidden) {
    return false;
  }
  // The display value is looked up on each ancestor; the ResolvedStyle call above has already
  // brought their styles up to date.
  for (const Element* e = this; e != nullptr; e = e->parent) {
    if (e->computed.display == DisplayStyle::None) {
      return false;
    }
  }
  return true;
}

// Outside a document nothing is refreshed, and the rectangle from the last layout is returned as
// it stands.
UiRect Element::LayoutRect() {
  if (document != nullptr) {
    document->RefreshLayout();
  }
  return layout.rect;
}

// Composes the transforms from the root down to this element. An ancestor's scroll shifts what is
// inside it, so this element's own scroll is left out: in a parent at y 10 scrolled by 30, a child
// at y 50 comes out at 30.
UiRect Element::WorldBound() {
  LayoutRect();
  std::vector<Element*> chain;
  for (Element* e = this; e != nullptr; e = e->parent) {
    chain.push_back(e);
  }
  UiTransform world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    world = world.Then(UiTransform::Local(**it));
    if (*it != this) {
      world = world.Then(UiTransform::Offset(-(*it)->layout.scrollX, -(*it)->layout.scrollY));
    }
  }
  return world.Map(UiRect{0, 0, layout.rect.width, layout.rect.height});
}

std::pair<float, float> Element::ResolvedTranslate() {
  const UiRect box = LayoutRect();
  const StyleTranslate& t = computed.translate;
  return {t.x.ResolveOrZero(box.width), t.y.ResolveOrZero(box.height)};
}

void Element::SetEnabled(bool value) {
  enabledSelf = value;
  SetPseudoState(PseudoState::Disabled, !value);
}

bool Element::EnabledInHierarchy() const {
  for (const Element* e = this; e != nullptr; e = e->parent) {
    if (!e->enabledSelf) {
      return false;
    }
  }
  return true;
}

PseudoStates Element::GetPseudoStates() const {
  // The stored bit covers this element's own flag; the answer for the ancestors is worked out on
  // each read, so disabling a parent writes nothing to its descendants.
  return pseudoStates.With(PseudoState::Disabled, !EnabledInHierarchy());
}

void Element::SetPseudoState(PseudoState state, bool on) {
  if (pseudoStates.Has(state) == on) {
    return;
  }
  pseudoStates = pseudoStates.With(state, on);
  if (document != nullptr) {
    document->PseudoStateChanged(*this, state);
  }
}

void Element::Focus() {
  if (document != nullptr && focusable) {
    document->SetFocus(this);
  }
}

void Element::Blur() {
  // IsFocused is false without a document, so the pointer can be used here.
  if (IsFocused()) {
    document->SetFocus(nullptr);
  }
}

bool Element::IsFocused() const {
  return document != nullptr && document->FocusedElement() == this;
}

// Created at the first registration; until then the pointer stays null, which CallbacksIfAny
// passes on.
EventCallbacks& Element::Callbacks() {
  if (!callbacks) {
    callbacks = std::make_unique<EventCallbacks>();
  }
  return *callbacks;
}

void Element::UnregisterCallback(CallbackId id) {
  if (callbacks) {
    callbacks->Remove(id);
  }
}

void Element::SendEvent(EventBase& event) {
  EventDispatch::Dispatch(*this, event);
}

ElementScheduler Element::Schedule() {
  return ElementScheduler(*this);
}

// The element and the scheduler share the item. Without a document it waits in the element's list
// until Attach hands it over.
std::shared_ptr<ScheduledItem> Element::AddScheduledItem(std::function<void()> action) {
  auto item = std::make_shared<ScheduledItem>(this, std::move(action));
  scheduledItems.push_back(item);
  if (document != nullptr) {
    document->Scheduler().Add(item);
  }
  return item;
}

void Element::ForgetScheduledItem(const ScheduledItem* item) {
  std::erase_if(scheduledItems, [item](const auto& i) { return i.get() == item; });
}

std::string ToLogString(const Element& element) {
  return std::string(element.TypeName()) + " " + element.Name();
}

}  // namespace platform
