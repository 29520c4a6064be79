#pragma once

#include <memory>
#include <string>

#include "platform/os/KeyboardHandle.h"

namespace platform {

struct KeyboardOptions {
  std::string text;
  bool autocorrection = true;
  bool multiline = false;
  bool secure = false;
  std::string placeholder;
};

// The phone's on-screen keyboard. Headless, it records the options it was opened with and a
// test (or the driver) finishes the handle.
class OnScreenKeyboard {
 public:
  virtual ~OnScreenKeyboard() = default;

  virtual std::shared_ptr<KeyboardHandle> Open(const KeyboardOptions& options);
  // The handle of the latest opening, or null.
  std::shared_ptr<KeyboardHandle> Current() const { return current; }
  const KeyboardOptions& LastOptions() const { return lastOptions; }
  int OpenCount() const { return opens; }

 private:
  std::shared_ptr<KeyboardHandle> current;
  KeyboardOptions lastOptions;
  int opens = 0;
};

}  // namespace platform
