/*
 * Hands the timeout to the base class, then disables SDL's screen saver for Never and enables it
 * otherwise.
 */
#include "shell/window/SdlDisplaySleep.h"

#include <SDL.h>

namespace shell {

void SdlDisplaySleep::SetSleepTimeout(platform::SleepTimeout value) {
  platform::DisplaySleep::SetSleepTimeout(value);
  if (value == platform::SleepTimeout::Never) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace shell
