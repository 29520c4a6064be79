#pragma once

#include "platform/os/DisplaySleep.h"

namespace shell {

// Keeps the display awake through SDL's screen-saver switch while the app asks it never to
// sleep.
class SdlDisplaySleep : public platform::DisplaySleep {
 public:
  void SetSleepTimeout(platform::SleepTimeout value) override;
};

}  // namespace shell
