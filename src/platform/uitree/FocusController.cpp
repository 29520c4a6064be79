/*
 * Moves focus by clearing the old element's state, telling it, then marking and telling the new
 * one, while a serial number detects handlers that change focus in between.
 */
#include "platform/uitree/FocusController.h"

#include "platform/uitree/Element.h"
#include "platform/uitree/FocusInEvent.h"
#include "platform/uitree/FocusOutEvent.h"

namespace platform {

void FocusController::SetFocus(Element* element) {
  if (element == focused) {
    return;
  }
  Element* old = focused;
  const int serial = ++changeSerial;
  // During focus-out nothing is focused, so a handler calling SetFocus starts from null.
  Assign(nullptr);
  if (old != nullptr) {
    FocusOutEvent out(element);
    old->SendEvent(out);
    if (serial != changeSerial) {
      return;  // a handler moved the focus itself
    }
  }
  Assign(element);
  if (element != nullptr) {
    FocusInEvent in(old);
    element->SendEvent(in);
  }
}

void FocusController::Assign(Element* element) {
  if (focused != nullptr) {
    focused->SetPseudoState(PseudoState::Focus, false);
  }
  focused = element;
  if (focused != nullptr) {
    focused->SetPseudoState(PseudoState::Focus, true);
  }
}

void FocusController::Drop(Element& element) {
  if (focused == &element) {
    focused = nullptr;
    // Stops a SetFocus in progress from continuing.
    ++changeSerial;
  }
}

}  // namespace platform
