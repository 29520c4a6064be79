#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "ui/ToastPosition.h"

namespace platform {
class Element;
class UIDocument;
}  // namespace platform

namespace app {

// Short messages that fade in over the screen, stay a while and fade out. One component per
// screen; the live one is reached through Instance.
class ToastUIToolkit : public platform::Component {
 public:
  static ToastUIToolkit* Instance;

  float rpx = 14;
  float fadeDuration = 0.3f;
  float toastWidthPercent = 80;
  float toastMarginBottomPercent = 12;
  // The screen's UI document; found in the scene when the component wakes if not set.
  platform::UIDocument* uiDocument = nullptr;

  void Show(const std::string& message, float duration = 3.0f,
            ToastPosition position = ToastPosition::Bottom);
  void SetToastPosition(platform::Element& toast, ToastPosition position);

  // Texts of the toasts alive, oldest first (the automation driver reads them).
  std::vector<std::string> AliveTexts() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Routine ToastLife(std::shared_ptr<platform::Element> toast, float duration);

  std::shared_ptr<platform::Element> root;
  struct Alive {
    std::weak_ptr<platform::Element> box;
    std::string text;
  };
  std::vector<Alive> alive;
};

}  // namespace app
