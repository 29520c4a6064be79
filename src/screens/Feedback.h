#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace platform {
class Element;
class TextField;
}  // namespace platform

namespace app {

class ApplicationManager;

// The "Feedback" scene's controller: a free-text report sent to the backend.
class Feedback : public platform::Component {
 public:
  static constexpr const char* kPlaceholder = "描述一下您遇到的问题或者建议";

  platform::TextField* feedbackInputField = nullptr;
  platform::Element* backIcon = nullptr;
  platform::Element* root = nullptr;
  ApplicationManager* appManager = nullptr;

  void SetPlaceholder(platform::TextField* textField, const std::string& placeholderText);
  // Returns at once; the answer is handled in a later frame.
  void OnSubmitButtonClicked();

 protected:
  void Start() override;

 private:
  platform::Routine SubmitRoutine(std::string text);
};

}  // namespace app
