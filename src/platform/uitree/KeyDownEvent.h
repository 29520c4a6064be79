#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// A key pressed while an element has focus (or the root, when none has). Key codes follow
// platform::Key: Return is 13, keypad Enter 271. `shift`: Shift was held (a selection grows).
class KeyDownEvent : public Event<KeyDownEvent> {
 public:
  explicit KeyDownEvent(int keyCode, char32_t character = 0, bool shift = false)
      : keyCode(keyCode), character(character), shift(shift) {}
  int KeyCode() const { return keyCode; }
  char32_t Character() const { return character; }
  bool Shift() const { return shift; }

 private:
  int keyCode;
  char32_t character;
  bool shift;
};

}  // namespace platform
