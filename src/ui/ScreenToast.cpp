/*
 * Forwards a message to the live ToastUIToolkit, or logs it as a warning when there is none.
 */
#include "ui/ScreenToast.h"

#include "platform/log/Log.h"
#include "ui/ToastUIToolkit.h"

namespace app {

void ScreenToast::Show(const std::string& message) {
  if (ToastUIToolkit::Instance == nullptr) {
    platform::Log::Warning("No toast component in this scene; not shown: {0}", message);
    return;
  }
  ToastUIToolkit::Instance->Show(message, 3.0f, ToastPosition::Bottom);
}

}  // namespace app
