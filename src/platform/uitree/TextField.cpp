/*
 * Holds an editable text and turns editing keys into value changes. Keys and code both go through
 * SetValue, which stores the text first and then sends the event, so listeners already read the
 * new value from the field.
 */
#include "platform/uitree/TextField.h"

#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/KeyDownEvent.h"

namespace platform {

TextField::TextField() {
  SetFocusable(true);
}

TextField::TextField(std::string value) : TextElement(std::move(value)) {
  SetFocusable(true);
}

void TextField::SetValue(std::string value) {
  if (value == Value()) {
    return;
  }
  // Copied before the store, because Value() refers to the string that is about to be replaced.
  std::string previous = Value();
  // Not SetText, which would call back into this method.
  StoreText(std::move(value));
  ChangeEvent<std::string> change(std::move(previous), Value());
  SendEvent(change);
}

void TextField::SetValueWithoutNotify(std::string value) {
  StoreText(std::move(value));
}

void TextField::SetMultiline(bool value) {
  if (multiline != value) {
    multiline = value;
    MarkLayoutDirty();
  }
}

void TextField::ExecuteDefaultAction(EventBase& event) {
  // Editing keys; printable characters arrive as text input through the document.
  if (event.TypeId() != KeyDownEvent::StaticTypeId()) {
    return;
  }
  const auto& key = static_cast<KeyDownEvent&>(event);
  if (key.KeyCode() == 8 && !Value().empty()) {
    std::string value = Value();
    // Drop the last UTF-8 character.
    size_t end = value.size() - 1;
    // Bytes of the form 10xxxxxx continue a character: for the two bytes C3 A9 the loop steps back
    // from A9 to C3, and both are dropped.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) {
      --end;
    }
    value.resize(end);
    SetValue(std::move(value));
  } else if ((key.KeyCode() == 13 || key.KeyCode() == 271) && multiline) {
    SetValue(Value() + "\n");
  }
}

}  // namespace platform
