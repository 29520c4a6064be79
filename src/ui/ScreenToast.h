#pragma once

#include <string>

namespace app {

// The screens' toasts: every one stays 3 seconds at the bottom.
class ScreenToast {
 public:
  static void Show(const std::string& message);
};

}  // namespace app
