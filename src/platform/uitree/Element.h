#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/uitree/ComputedStyle.h"
#include "platform/uitree/EventBase.h"
#include "platform/uitree/EventCallbacks.h"
#include "platform/uitree/InlineStyle.h"
#include "platform/uitree/LayoutNode.h"
#include "platform/uitree/PseudoStates.h"
#include "platform/uitree/ScheduledItem.h"
#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/UiRect.h"

namespace platform {

class Document;
class ElementScheduler;
class TextElement;

// A node of the UI tree: a name, style classes, inline style, children, callbacks and a
// scheduler. Elements are shared: the parent holds its children, and code may keep any element
// it made. Add, Insert, Remove, Clear and Children act on the content container (the element
// itself, or the content of a scroll view); Parent and HierarchyChildren are the real tree.
class Element : public std::enable_shared_from_this<Element> {
 public:
  Element();
  explicit Element(std::string name);
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // The type that selectors and log lines use ("Label", "TextField", ...).
  virtual std::string_view TypeName() const { return "VisualElement"; }

  const std::string& Name() const { return name; }
  void SetName(std::string value);

  // Style classes.
  const std::vector<std::string>& Classes() const { return classes; }
  void AddClass(std::string_view styleClass);
  void RemoveClass(std::string_view styleClass);
  bool HasClass(std::string_view styleClass) const;
  void EnableClass(std::string_view styleClass, bool enable);
  void ToggleClass(std::string_view styleClass);
  void ClearClasses();

  // Tree.
  Element* Parent() const { return parent; }
  virtual Element& ContentContainer() { return *this; }
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> child) {
    static_assert(std::is_base_of_v<Element, T>);
    ContentContainer().InsertInHierarchy(ContentContainer().children.size(), child);
    return child;
  }
  void Insert(size_t index, std::shared_ptr<Element> child);
  // Puts `list` at `index`, in its order, as that many Inserts would, renumbering the siblings
  // once: a long run put at the start of a list costs the length of the list once, not per row.
  void InsertRange(size_t index, std::vector<std::shared_ptr<Element>> list);
  // Does nothing when `child` is not a child of the content container.
  void Remove(Element& child);
  void RemoveAt(size_t index);
  void RemoveFromHierarchy();
  // Takes every child out at once. In a document the removed elements are freed a share at a
  // time over its next scheduler passes, so clearing a long list does not cost its frame the
  // freeing of every row (Document::ReleaseLater).
  virtual void Clear();
  // Moves this element after (in front of) all its siblings, or before them.
  void BringToFront();
  void SendToBack();
  size_t ChildCount() const;
  Element* ChildAt(size_t index) const;
  const std::vector<std::shared_ptr<Element>>& Children() const;
  const std::vector<std::shared_ptr<Element>>& HierarchyChildren() const { return children; }
  size_t IndexInParent() const { return indexInParent; }
  bool IsAncestorOf(const Element& other) const;
  Document* GetDocument() const { return document; }

  // The first element below this one (depth first, this one excluded) of type T with that
  // name; an empty name matches any. Null when there is none.
  template <class T = Element>
  T* Find(std::string_view elementName = {}) const;
  template <class T = Element>
  std::vector<T*> FindAll(std::string_view elementName = {}) const;

  // Style: inline style is what code sets; the resolved style is what is in force, refreshed
  // before it is returned.
  InlineStyle& Style() { return inlineStyle; }
  const InlineStyle& Style() const { return inlineStyle; }
  const ComputedStyle& ResolvedStyle();
  // False when this element or an ancestor has display none, or it is visibility hidden.
  bool VisibleInHierarchy();

  // Layout, refreshed before it is returned: the border box relative to the parent, and in
  // document coordinates (translate and scale applied, scrolled).
  UiRect LayoutRect();
  UiRect WorldBound();
  // The translate in pixels (percent resolved against this element's own size).
  std::pair<float, float> ResolvedTranslate();

  bool EnabledSelf() const { return enabledSelf; }
  void SetEnabled(bool value);
  bool EnabledInHierarchy() const;
  // The states its selectors' pseudo-classes see: hover, active, focus and checked as input and
  // the control set them, disabled when it or an ancestor is.
  PseudoStates GetPseudoStates() const;
  PickingMode GetPickingMode() const { return pickingMode; }
  void SetPickingMode(PickingMode value) { pickingMode = value; }
  bool Focusable() const { return focusable; }
  void SetFocusable(bool value) { focusable = value; }
  // Gives this element its document's focus (when it is focusable and in a document).
  void Focus();
  void Blur();
  bool IsFocused() const;

  // Callbacks, by event type: `callback` takes E&.
  template <class E, class F>
  CallbackId RegisterCallback(F&& callback, TrickleDown phase = TrickleDown::NoTrickleDown) {
    auto run = [fn = std::forward<F>(callback)](EventBase& e) mutable { fn(static_cast<E&>(e)); };
    return Callbacks().Add(E::StaticTypeId(), phase, std::move(run));
  }
  void UnregisterCallback(CallbackId id);
  // Dispatches `event` with this element as its target: trickle down, target, bubble up.
  void SendEvent(EventBase& event);

  ElementScheduler Schedule();

  // Elements that show text answer themselves; others null.
  virtual TextElement* AsTextElement() { return nullptr; }

  // Internal parts, for the document, the style pass, layout and dispatch.
  LayoutNode& Layout() { return layout; }
  const ComputedStyle& ComputedNoRefresh() const { return computed; }
  EventCallbacks* CallbacksIfAny() const { return callbacks.get(); }
  void OnInlineStyleChanged(StyleProperty property);
  void MarkLayoutDirty();
  // For the document, focus and controls: a state turned on or off; restyles what it can change.
  void SetPseudoState(PseudoState state, bool on);

 protected:
  // What the element does by itself after an event reached it and its ancestors (unless
  // prevented).
  virtual void ExecuteDefaultAction(EventBase&) {}
  void InsertInHierarchy(size_t index, std::shared_ptr<Element> child);

 private:
  friend class Document;
  friend class DocumentScheduler;
  friend class ElementScheduler;
  friend class EventDispatch;
  friend class StyleResolver;

  EventCallbacks& Callbacks();
  void RemoveFromParentAt(size_t index);
  void Renumber(size_t from);
  void Attach(Document* newDocument);
  void Detach();
  void MarkStyleDirty(bool subtree);
  void ResolveDetached();
  std::shared_ptr<ScheduledItem> AddScheduledItem(std::function<void()> action);
  void ForgetScheduledItem(const ScheduledItem* item);

  // Visits the elements below this one depth first in document order, without recursion, until
  // `visit` returns true.
  template <class Visit>
  void VisitDescendants(Visit&& visit) const;

  std::string name;
  std::vector<std::string> classes;
  Element* parent = nullptr;
  std::vector<std::shared_ptr<Element>> children;
  size_t indexInParent = 0;
  Document* document = nullptr;
  InlineStyle inlineStyle;
  ComputedStyle computed;
  LayoutNode layout;
  std::unique_ptr<EventCallbacks> callbacks;
  std::vector<std::shared_ptr<ScheduledItem>> scheduledItems;
  bool enabledSelf = true;
  PseudoStates pseudoStates;  // disabled stands for this element's own flag only
  bool focusable = false;
  PickingMode pickingMode = PickingMode::Position;
  bool styleSelfDirty = true;
  bool styleSubtreeDirty = true;
  bool inStyleQueue = false;
  size_t styleQueueIndex = 0;
};

// Log text of an element: its type and name ("TextField inputField").
std::string ToLogString(const Element& element);

template <class Visit>
void Element::VisitDescendants(Visit&& visit) const {
  std::vector<const Element*> stack;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    stack.push_back(it->get());
  }
  while (!stack.empty()) {
    const Element* e = stack.back();
    stack.pop_back();
    if (visit(const_cast<Element&>(*e))) {
      return;
    }
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
}

template <class T>
T* Element::Find(std::string_view elementName) const {
  T* found = nullptr;
  VisitDescendants([&](Element& e) {
    if (elementName.empty() || e.name == elementName) {
      found = dynamic_cast<T*>(&e);
    }
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> Element::FindAll(std::string_view elementName) const {
  std::vector<T*> found;
  VisitDescendants([&](Element& e) {
    if (elementName.empty() || e.name == elementName) {
      if (auto* typed = dynamic_cast<T*>(&e)) {
        found.push_back(typed);
      }
    }
    return false;
  });
  return found;
}

}  // namespace platform
