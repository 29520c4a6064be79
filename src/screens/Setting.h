#pragma once

#include "platform/engine/Component.h"

namespace platform {
class Button;
class Element;
class Label;
}  // namespace platform

namespace app {

class ApplicationManager;

// The "Setting" scene's controller: the version, the way back, the feedback form and signing
// out after a confirmation.
class Setting : public platform::Component {
 public:
  platform::Element* backIcon = nullptr;
  platform::Label* version = nullptr;
  platform::Button* feedbackButton = nullptr;
  platform::Button* exitButton = nullptr;
  platform::Element* rootElement = nullptr;
  ApplicationManager* appManager = nullptr;

  void BindEvent();

 protected:
  void Start() override;

 private:
  void OnExitClicked();
};

}  // namespace app
