/*
 * Keeps a boolean in step with the checked pseudo-state, and builds the child elements that style
 * sheets draw as the box. A click goes through SetValue, which updates both before sending the
 * change event, so listeners already see the new state.
 */
#include "platform/uitree/Toggle.h"

#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/Label.h"

namespace platform {

Toggle::Toggle() {
  SetFocusable(true);
  AddBox();
}

Toggle::Toggle(std::string label, bool value) : TextElement(std::move(label)) {
  SetFocusable(true);
  AddBox();
  // The initial value sets the checked state without an event.
  SetValueWithoutNotify(value);
}

void Toggle::AddBox() {
  auto box = Add(std::make_shared<Element>());
  box->AddClass(kBoxClass);
  box->SetPickingMode(PickingMode::Ignore);
  auto tick = box->Add(std::make_shared<Label>("✓"));
  tick->AddClass(kTickClass);
  tick->SetPickingMode(PickingMode::Ignore);
}

void Toggle::SetValue(bool newValue) {
  // Setting the current value again sends nothing, so a listener that writes the same value back
  // doesn't loop.
  if (newValue == value) {
    return;
  }
  const bool previous = value;
  SetValueWithoutNotify(newValue);
  ChangeEvent<bool> change(previous, value);
  SendEvent(change);
}

void Toggle::SetValueWithoutNotify(bool newValue) {
  value = newValue;
  SetPseudoState(PseudoState::Checked, value);
}

void Toggle::ExecuteDefaultAction(EventBase& event) {
  if (event.TypeId() == ClickEvent::StaticTypeId()) {
    SetValue(!value);
  }
}

}  // namespace platform
