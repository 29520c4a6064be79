#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/uitree/TextElement.h"

namespace platform {

// An editable text with a caret and a selection. Setting a different value, by typing or from
// code, sends a ChangeEvent<std::string>; SetValueWithoutNotify does not. A value set from code
// puts the caret at its end.
class TextField : public TextElement {
 public:
  // Key codes of the editing keys the field acts on, beside platform::Key's.
  static constexpr int kDeleteKey = 127;
  static constexpr int kHomeKey = 278;
  static constexpr int kEndKey = 279;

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

  // Byte offsets into the value, on character boundaries: where the caret is, and the other
  // end of the selection (the same when nothing is selected).
  size_t Caret() const;
  size_t Anchor() const;
  void Select(size_t anchorAt, size_t caretAt);
  void SelectAll() { Select(0, Value().size()); }
  std::string SelectedText() const;
  // Typing: the text replaces the selection, or goes in at the caret.
  void Insert(std::string_view text);
  // Backspace and Delete: the selection, else the character before or after the caret.
  void DeleteBackward();
  void DeleteForward();

 protected:
  void ExecuteDefaultAction(EventBase& event) override;

 private:
  void Replace(std::string value, size_t caretAt);
  // The character boundary before or after a byte offset.
  size_t Previous(size_t at) const;
  size_t Next(size_t at) const;
  void MoveCaret(size_t to, bool extend);

  bool multiline = false;
  size_t caret = 0;
  size_t anchor = 0;
};

}  // namespace platform
