#pragma once

#include <string>

#include "platform/uitree/StyleColor.h"
#include "platform/uitree/StyleEnums.h"

namespace app {

// Look and behaviour of one dialog. Sizes are pixels unless named as percent; times are seconds.
struct DialogConfig {
  float widthPercent = 50;
  float maxWidthPercent = 80;
  float minWidthPercent = 50;
  platform::StyleColor backgroundColor{1, 1, 1, 1};
  platform::StyleColor overlayColor{0, 0, 0, 0.5f};
  float borderRadius = 8;
  float padding = 14;
  int titleFontSize = 10;
  int messageFontSize = 8;
  platform::StyleColor titleColor{0, 0, 0, 1};
  platform::StyleColor messageColor{0, 0, 0, 1};
  platform::FontStyle titleFontStyle = platform::FontStyle::Bold;
  float buttonHeight = 20;
  float buttonWidthPercent = 40;  // of the button row
  platform::StyleColor confirmButtonColor{0.2f, 0.6f, 1, 1};
  platform::StyleColor cancelButtonColor{0.8f, 0.8f, 0.8f, 1};
  platform::StyleColor buttonTextColor{1, 1, 1, 1};
  std::string confirmButtonText = "确认";
  std::string cancelButtonText = "取消";
  bool enableAnimation = true;
  float animationDuration = 0.3f;
  bool enableBackgroundBlur = false;  // kept for scenes that set it; no dialog blurs yet
  bool closeOnOverlayClick = true;
  bool showCancelButton = true;
  // Confirm and alert dialogs only; an input dialog waits for its buttons.
  bool autoClose = false;
  float autoCloseDelay = 3;
};

}  // namespace app
