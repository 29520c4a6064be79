#pragma once

#include <memory>

#include "platform/engine/FrameLoop.h"
#include "platform/os/AudioDevices.h"
#include "platform/os/Browser.h"
#include "platform/os/DisplaySleep.h"
#include "platform/os/KeyState.h"
#include "platform/os/MicrophonePermission.h"
#include "platform/os/OnScreenKeyboard.h"
#include "platform/os/WallClock.h"

namespace platform {

// The operating system's services as the app sees them, for one frame loop: the key state
// turns over at the start of each of its frames. Headless implementations by default; the
// desktop shell may install its own.
class OsServices {
 public:
  explicit OsServices(FrameLoop& loop);
  ~OsServices();
  OsServices(const OsServices&) = delete;
  OsServices& operator=(const OsServices&) = delete;

  MicrophonePermission& Microphone() { return *microphone; }
  OnScreenKeyboard& Keyboard() { return *keyboard; }
  KeyState& Keys() { return keys; }
  DisplaySleep& Display() { return *display; }
  Browser& GetBrowser() { return *browser; }
  WallClock& Clock() { return clock; }
  AudioDevices& Audio() { return audio; }

  void SetBrowser(std::unique_ptr<Browser> value) { browser = std::move(value); }
  void SetDisplay(std::unique_ptr<DisplaySleep> value) { display = std::move(value); }

 private:
  FrameLoop& loop;
  FrameLoop::HookId keyHook;
  std::unique_ptr<MicrophonePermission> microphone;
  std::unique_ptr<OnScreenKeyboard> keyboard;
  KeyState keys;
  std::unique_ptr<DisplaySleep> display;
  std::unique_ptr<Browser> browser;
  WallClock clock;
  AudioDevices audio;
};

}  // namespace platform
