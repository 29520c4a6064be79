#pragma once

#include "platform/engine/Component.h"

namespace platform {
class Element;
class UIDocument;
}  // namespace platform

namespace app {

class ApplicationManager;

// The main screen's controller. For now it leads to the settings; the conversation modes come
// on top of the same document.
class Home : public platform::Component {
 public:
  platform::Element* setting = nullptr;
  ApplicationManager* appManager = nullptr;

  void OnClickSetting();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  platform::UIDocument* uiDocument = nullptr;
};

}  // namespace app
