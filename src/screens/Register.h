#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace platform {
class Button;
class Element;
class TextField;
}  // namespace platform

namespace app {

class ApplicationManager;

// The "Register" scene's controller: completes a signed-in user's profile with a name and an
// age, then opens the main screen.
class Register : public platform::Component {
 public:
  static constexpr const char* kNamePlaceholder = "请输入姓名";
  static constexpr const char* kAgePlaceholder = "请输入年龄";

  platform::TextField* registerInputFieldName = nullptr;
  platform::TextField* registerInputFieldAge = nullptr;
  platform::Button* registerButton = nullptr;
  platform::Element* root = nullptr;
  ApplicationManager* appManager = nullptr;

  void SetPlaceholder(platform::TextField* textField, const std::string& placeholderText);
  std::string GetName() const;
  std::string GetAge() const;
  void OnRegisterButtonClick();
  void SendRegisterRequest(const std::string& name, const std::string& age);

 protected:
  void Start() override;

 private:
  platform::Routine RegisterRoutine(std::string name, std::string age);
};

}  // namespace app
