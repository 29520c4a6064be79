/*
 * Creates the default services and turns the key state over at each frame start.
 */
#include "platform/os/OsServices.h"

namespace platform {

OsServices::OsServices(FrameLoop& owner)
    : loop(owner),
      microphone(std::make_unique<MicrophonePermission>()),
      keyboard(std::make_unique<OnScreenKeyboard>()),
      display(std::make_unique<DisplaySleep>()),
      browser(std::make_unique<Browser>()) {
  keyHook = loop.AddHook(FramePhase::FrameStart, [this] { keys.BeginFrame(); });
}

OsServices::~OsServices() {
  // The hook captures `this`, so it must not outlive it.
  loop.RemoveHook(keyHook);
}

}  // namespace platform
