/*
 * Drives the interface from code: finds elements in the live documents, acts on them and describes
 * their trees. Tap, Hover, Focus and Type go through CheckActionable first or after a type test,
 * and report a refusal as a result code instead of acting. The Pointer methods forward coordinates
 * to the given document without such checks. Searches and key presses walk the live documents from
 * the back of the list, so the last one takes precedence.
 */
#include "platform/uitree/UiInput.h"

#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleValueText.h"
#include "platform/uitree/TextElement.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"

namespace platform {

std::string_view UiInput::ResultText(UiActionResult result) {
  switch (result) {
    case UiActionResult::Done:
      return "done";
    case UiActionResult::NotFound:
      return "not found";
    case UiActionResult::NotInDocument:
      return "not in a document";
    case UiActionResult::Hidden:
      return "hidden";
    case UiActionResult::Disabled:
      return "disabled";
    case UiActionResult::WrongType:
      return "wrong type";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new one isn't handled.
  return "";
}

Element* UiInput::Find(std::string_view name) {
  const auto& documents = Document::Live();
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    if (Element* found = (*it)->Root().Find(name)) {
      return found;
    }
  }
  return nullptr;
}

// The text must match exactly and in full, and hidden elements are passed over, so a hidden
// duplicate doesn't mask a visible one.
Element* UiInput::FindByText(std::string_view text) {
  const auto& documents = Document::Live();
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    for (Element* e : (*it)->Root().FindAll()) {
      if (auto* shown = e->AsTextElement();
          shown != nullptr && shown->Text() == text && e->VisibleInHierarchy()) {
        return e;
      }
    }
  }
  return nullptr;
}

// The first failing test decides the result: an element both hidden and disabled reports Hidden.
// Done here means that the action may go ahead, and that GetDocument() isn't null, which the
// callers rely on.
UiActionResult UiInput::CheckActionable(Element& element) {
  if (element.GetDocument() == nullptr) {
    return UiActionResult::NotInDocument;
  }
  if (!element.VisibleInHierarchy()) {
    return UiActionResult::Hidden;
  }
  // Inside an ancestor that clips to nothing (a panel closed to zero width), no finger reaches it.
  for (Element* clip = element.Parent(); clip != nullptr; clip = clip->Parent()) {
    if (clip->ResolvedStyle().overflow == Overflow::Hidden) {
      const UiRect box = clip->LayoutRect();
      if (box.width <= 0 || box.height <= 0) {
        return UiActionResult::Hidden;
      }
    }
  }
  if (!element.EnabledInHierarchy()) {
    return UiActionResult::Disabled;
  }
  return UiActionResult::Done;
}

UiActionResult UiInput::Tap(Element& element) {
  const UiActionResult check = CheckActionable(element);
  if (check == UiActionResult::Done) {
    element.GetDocument()->TapElement(element);
  }
  return check;
}

UiActionResult UiInput::Hover(Element& element) {
  const UiActionResult check = CheckActionable(element);
  if (check == UiActionResult::Done) {
    element.GetDocument()->HoverElement(&element);
  }
  return check;
}

void UiInput::PointerMove(Document& document, float x, float y) {
  document.PointerMove(x, y);
}

void UiInput::PointerDown(Document& document, float x, float y) {
  document.PointerDown(x, y);
}

void UiInput::PointerUp(Document& document, float x, float y) {
  document.PointerUp(x, y);
}

void UiInput::PointerLeave(Document& document) {
  document.PointerLeave();
}

UiActionResult UiInput::Focus(Element& element) {
  const UiActionResult check = CheckActionable(element);
  if (check != UiActionResult::Done) {
    return check;
  }
  // Tested after the state checks, so a hidden element that can't take focus reports Hidden, not
  // WrongType.
  if (!element.Focusable()) {
    return UiActionResult::WrongType;
  }
  element.Focus();
  return UiActionResult::Done;
}

// Replaces the whole value rather than inserting at the caret. The type is tested first, so a
// hidden element that isn't a text field reports WrongType.
UiActionResult UiInput::Type(Element& element, std::string_view text) {
  auto* field = dynamic_cast<TextField*>(&element);
  if (field == nullptr) {
    return UiActionResult::WrongType;
  }
  const UiActionResult check = CheckActionable(element);
  if (check != UiActionResult::Done) {
    return check;
  }
  // Held across SetValue, since a change listener may run there and detach the field or move the
  // focus.
  Document* document = field->GetDocument();
  document->SetFocus(field);
  field->SetValue(std::string(text));
  // Focus is dropped only if the field still has it, so focus that a listener gave to another
  // element stays there.
  if (document->FocusedElement() == field) {
    document->SetFocus(nullptr);
  }
  return UiActionResult::Done;
}

// Goes to one document: the last in the list with a focused element, else the last one. With no
// live document the key is dropped.
void UiInput::PressKey(int keyCode, char32_t character, bool shift) {
  const auto& documents = Document::Live();
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    if ((*it)->FocusedElement() != nullptr) {
      (*it)->KeyDown(keyCode, character, shift);
      return;
    }
  }
  if (!documents.empty()) {
    documents.back()->KeyDown(keyCode, character, shift);
  }
}

TextField* UiInput::FocusedField() {
  const auto& documents = Document::Live();
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    if (Element* focused = (*it)->FocusedElement()) {
      // The first focused element found ends the search: if it isn't a text field the result is
      // null, even when an earlier document has a focused field.
      return dynamic_cast<TextField*>(focused);
    }
  }
  return nullptr;
}

std::optional<std::string> UiInput::Text(const Element& element) {
  // AsTextElement is not const, hence the cast; the text is only read. An element showing an empty
  // text gives an empty string, not nullopt.
  if (auto* text = const_cast<Element&>(element).AsTextElement()) {
    return text->Text();
  }
  return std::nullopt;
}

// Lists the tree depth first, parents before children, with an explicit stack instead of
// recursion. For a root with children A and B, where A holds C, the rows are root 0, A 1, C 2, B
// 1.
std::vector<ElementInfo> UiInput::Describe(Element& root) {
  std::vector<ElementInfo> rows;
  std::vector<std::pair<Element*, int>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto [e, depth] = stack.back();
    stack.pop_back();
    ElementInfo info;
    info.depth = depth;
    info.type = std::string(e->TypeName());
    info.name = e->Name();
    info.classes = e->Classes();
    info.text = Text(*e);
    if (auto* toggle = dynamic_cast<Toggle*>(e)) {
      info.value = toggle->Value();
    }
    info.visible = e->VisibleInHierarchy();
    info.enabled = e->EnabledInHierarchy();
    info.focused = e->IsFocused();
    for (std::string_view name : e->GetPseudoStates().Names()) {
      info.pseudo.emplace_back(name);
    }
    info.bound = e->WorldBound();
    // Lists just the styles set inline on the element, not those that come from sheets or
    // inheritance.
    for (const auto& [property, value] : e->Style().Entries()) {
      info.inlineStyle.emplace_back(std::string(StylePropertyInfo::CssName(property)),
                                    StyleValueText::Format(property, value));
    }
    rows.push_back(std::move(info));
    const auto& children = e->HierarchyChildren();
    // Pushed in reverse, because the stack pops the last entry first and the rows must keep the
    // children's order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      stack.emplace_back(it->get(), depth + 1);
    }
  }
  return rows;
}

}  // namespace platform
