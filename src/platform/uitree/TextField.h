#pragma once

#include <string>

#include "platform/uitree/TextElement.h"

namespace platform {

// An editable text. Setting a different value, by typing or from code, sends a
// ChangeEvent<std::string>; SetValueWithoutNotify does not.
class TextField : public TextElement {
 public:
  TextField();
  explicit TextField(std::string value);
  std::string_view TypeName() const override { return "TextField"; }

  const std::string& Value() const { return Text(); }
  void SetValue(std::string value);
  void SetValueWithoutNotify(std::string value);
  // The same as SetValue.
  void SetText(std::string value) override { SetValue(std::move(value)); }

  bool Multiline() const { return multiline; }
  void SetMultiline(bool value);
  bool Wraps(const ComputedStyle& style) const override {
    return multiline && style.whiteSpace == WhiteSpace::Normal;
  }

 protected:
  void ExecuteDefaultAction(EventBase& event) override;

 private:
  bool multiline = false;
};

}  // namespace platform
