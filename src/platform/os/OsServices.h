#pragma once

#include <memory>

#include "platform/os/Browser.h"
#include "platform/os/DisplaySleep.h"
#include "platform/os/KeyState.h"
#include "platform/os/MicrophonePermission.h"
#include "platform/os/OnScreenKeyboard.h"
#include "platform/os/WallClock.h"

namespace platform {

// The operating system's services as the app sees them. Headless implementations by default;
// the desktop shell may install its own.
class OsServices {
 public:
  static OsServices& Get();
  // Back to fresh headless services (tests).
  static void Reset();

  MicrophonePermission& Microphone() { return *microphone; }
  OnScreenKeyboard& Keyboard() { return *keyboard; }
  KeyState& Keys();
  DisplaySleep& Display() { return *display; }
  Browser& GetBrowser() { return *browser; }
  WallClock& Clock() { return clock; }

  void SetBrowser(std::unique_ptr<Browser> value) { browser = std::move(value); }
  void SetDisplay(std::unique_ptr<DisplaySleep> value) { display = std::move(value); }

 private:
  OsServices();

  std::unique_ptr<MicrophonePermission> microphone;
  std::unique_ptr<OnScreenKeyboard> keyboard;
  KeyState keys;
  std::unique_ptr<DisplaySleep> display;
  std::unique_ptr<Browser> browser;
  WallClock clock;
};

}  // namespace platform
