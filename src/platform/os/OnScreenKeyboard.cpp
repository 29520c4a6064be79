/*
 * Makes a new handle for each opening, filled with the initial text, as `current`.
 */
#include "platform/os/OnScreenKeyboard.h"

namespace platform {

std::shared_ptr<KeyboardHandle> OnScreenKeyboard::Open(const KeyboardOptions& options) {
  ++opens;
  lastOptions = options;
  current = std::make_shared<KeyboardHandle>();
  current->SetText(options.text);
  return current;
}

}  // namespace platform
