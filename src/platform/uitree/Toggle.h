#pragma once

#include <string>

#include "platform/uitree/TextElement.h"

namespace platform {

// A check box with a label text. A click flips the value; a different value, from a click or
// from code, sends a ChangeEvent<bool>. While the value is true it is in the checked state.
// It holds a box (class kBoxClass) with a tick inside (kTickClass) for style sheets to draw,
// e.g. `.x:checked > .toggle__box`; with no rule for them they show nothing.
class Toggle : public TextElement {
 public:
  static constexpr const char* kBoxClass = "toggle__box";
  static constexpr const char* kTickClass = "toggle__tick";

  Toggle();
  explicit Toggle(std::string label, bool value = false);
  std::string_view TypeName() const override { return "Toggle"; }

  bool Value() const { return value; }
  void SetValue(bool newValue);
  void SetValueWithoutNotify(bool newValue);

 protected:
  void ExecuteDefaultAction(EventBase& event) override;

 private:
  void AddBox();

  bool value = false;
};

}  // namespace platform
