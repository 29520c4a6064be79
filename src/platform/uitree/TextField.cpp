/*
 * Edits a UTF-8 value through two byte offsets, the caret and the anchor, whose span is the
 * selection. Insert and both deletions build a whole new value and hand it to Replace, as SetValue
 * does; Replace stores it, collapses the selection and sends the change event.
 * SetValueWithoutNotify goes straight to StoreText instead, and caret movement goes through
 * Select.
 */
#include "platform/uitree/TextField.h"

#include <algorithm>

#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/KeyDownEvent.h"

namespace platform {

namespace {

bool Continues(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

TextField::TextField() {
  SetFocusable(true);
}

TextField::TextField(std::string value) : TextElement(std::move(value)) {
  SetFocusable(true);
  caret = anchor = Value().size();
}

void TextField::SetValue(std::string value) {
  // The size is read before the move, which may leave the string empty.
  const size_t end = value.size();
  Replace(std::move(value), end);
}

void TextField::SetValueWithoutNotify(std::string value) {
  StoreText(std::move(value));
  caret = anchor = Value().size();
}

void TextField::Replace(std::string value, size_t caretAt) {
  // An equal value still moves the caret and drops the selection, but sends no event.
  if (value == Value()) {
    caret = anchor = std::min(caretAt, Value().size());
    return;
  }
  // Copied first, because Value() refers to the very string that StoreText replaces.
  std::string previous = Value();
  StoreText(std::move(value));
  // Placed before the change is told, so that a listener that rewrites the value moves it.
  caret = anchor = std::min(caretAt, Value().size());
  ChangeEvent<std::string> change(std::move(previous), Value());
  SendEvent(change);
}

void TextField::SetMultiline(bool value) {
  if (multiline != value) {
    multiline = value;
    MarkLayoutDirty();
  }
}

size_t TextField::Caret() const {
  // Clamped on reading, so an offset beyond the current value still yields a usable position.
  return std::min(caret, Value().size());
}

size_t TextField::Anchor() const {
  return std::min(anchor, Value().size());
}

void TextField::Select(size_t anchorAt, size_t caretAt) {
  const std::string& value = Value();
  auto boundary = [&](size_t at) {
    at = std::min(at, value.size());
    // An offset inside a character moves back to its first byte: in "é" (C3 A9), 1 becomes 0. The
    // end of the value counts as a boundary.
    while (at > 0 && at < value.size() && Continues(value[at])) {
      --at;
    }
    return at;
  };
  anchor = boundary(anchorAt);
  caret = boundary(caretAt);
}

std::string TextField::SelectedText() const {
  const size_t from = std::min(Caret(), Anchor());
  const size_t to = std::max(Caret(), Anchor());
  return Value().substr(from, to - from);
}

void TextField::Insert(std::string_view text) {
  const size_t from = std::min(Caret(), Anchor());
  const size_t to = std::max(Caret(), Anchor());
  std::string value = Value();
  // With bytes 1 to 3 of "hello" selected, inserting "a" gives "halo" and puts the caret at 2. An
  // empty text just removes the selection.
  value.replace(from, to - from, text);
  Replace(std::move(value), from + text.size());
}

void TextField::DeleteBackward() {
  if (Caret() == Anchor()) {
    // With nothing selected, the preceding character becomes the selection that Insert removes. At
    // offset 0 the span stays empty, so the value doesn't change and no event is sent.
    anchor = Previous(Caret());
  }
  Insert({});
}

void TextField::DeleteForward() {
  if (Caret() == Anchor()) {
    anchor = Next(Caret());
  }
  Insert({});
}

size_t TextField::Previous(size_t at) const {
  const std::string& value = Value();
  if (at == 0) {
    return 0;
  }
  --at;
  while (at > 0 && Continues(value[at])) {
    --at;
  }
  return at;
}

size_t TextField::Next(size_t at) const {
  const std::string& value = Value();
  if (at >= value.size()) {
    return value.size();
  }
  ++at;
  while (at < value.size() && Continues(value[at])) {
    ++at;
  }
  return at;
}

void TextField::MoveCaret(size_t to, bool extend) {
  Select(extend ? Anchor() : to, to);
}

void TextField::ExecuteDefaultAction(EventBase& event) {
  // Editing keys; printable characters arrive as text input through the document.
  if (event.TypeId() != KeyDownEvent::StaticTypeId()) {
    return;
  }
  const auto& key = static_cast<KeyDownEvent&>(event);
  const bool selected = Caret() != Anchor();
  const size_t from = std::min(Caret(), Anchor());
  const size_t to = std::max(Caret(), Anchor());
  switch (key.KeyCode()) {
    case 8:
      DeleteBackward();
      break;
    case kDeleteKey:
      DeleteForward();
      break;
    case 276:  // left: a selection collapses to its start first
      // With bytes 2 to 5 selected, this key goes to 2 and the next case to 5. With shift held,
      // the anchor stays and the caret moves by one character.
      MoveCaret(selected && !key.Shift() ? from : Previous(Caret()), key.Shift());
      break;
    case 275:
      MoveCaret(selected && !key.Shift() ? to : Next(Caret()), key.Shift());
      break;
    case kHomeKey:
      MoveCaret(0, key.Shift());
      break;
    case kEndKey:
      MoveCaret(Value().size(), key.Shift());
      break;
    case 13:
    case 271:
      // A single-line field ignores both codes, leaving value and selection as they were.
      if (multiline) {
        Insert("\n");
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
