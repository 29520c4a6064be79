#pragma once

#include "platform/uitree/EventBase.h"

namespace platform {

// A key pressed while an element has focus (or the root, when none has). Key codes follow
// platform::Key: Return is 13, keypad Enter 271.
class KeyDownEvent : public Event<KeyDownEvent> {
 public:
  explicit KeyDownEvent(int keyCode, char32_t character = 0)
      : keyCode(keyCode), character(character) {}
  int KeyCode() const { return keyCode; }
  char32_t Character() const { return character; }

 private:
  int keyCode;
  char32_t character;
};

}  // namespace platform
