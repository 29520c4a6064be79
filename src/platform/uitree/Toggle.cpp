/*
 * Keeps a boolean and its Checked pseudo state in step. SetValueWithoutNotify writes the two
 * together, and a click reaches it through SetValue, which adds the event.
 */
#include "platform/uitree/Toggle.h"

#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/ClickEvent.h"

namespace platform {

Toggle::Toggle() {
  SetFocusable(true);
}

Toggle::Toggle(std::string label, bool value) : TextElement(std::move(label)) {
  SetFocusable(true);
  // Goes through the setter so that a toggle created as true also starts out checked.
  SetValueWithoutNotify(value);
}

void Toggle::SetValue(bool newValue) {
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
