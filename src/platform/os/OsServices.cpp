#include "platform/os/OsServices.h"

#include "platform/engine/FrameLoop.h"

namespace platform {

namespace {
// The loop whose frames turn the key state over; outlives Reset so one loop has one hook.
uint64_t keyHookLoop = 0;

std::unique_ptr<OsServices>& Slot() {
  static std::unique_ptr<OsServices> services;
  return services;
}
}  // namespace

OsServices::OsServices()
    : microphone(std::make_unique<MicrophonePermission>()),
      keyboard(std::make_unique<OnScreenKeyboard>()),
      display(std::make_unique<DisplaySleep>()),
      browser(std::make_unique<Browser>()) {}

OsServices& OsServices::Get() {
  auto& slot = Slot();
  if (!slot) {
    slot.reset(new OsServices());
  }
  return *slot;
}

void OsServices::Reset() {
  Slot().reset(new OsServices());
}

KeyState& OsServices::Keys() {
  // The key state turns over at the start of every frame of whichever loop is running.
  if (FrameLoop::HasCurrent() && keyHookLoop != FrameLoop::Current().Id()) {
    keyHookLoop = FrameLoop::Current().Id();
    FrameLoop::Current().AddHook(FramePhase::FrameStart,
                                 [] { OsServices::Get().keys.BeginFrame(); });
  }
  return keys;
}

}  // namespace platform
