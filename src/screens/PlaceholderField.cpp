/*
 * Emulates a hint by storing it as the field's real value, so everything rests on comparing text.
 * Install seeds an empty field and registers callbacks that swap the hint out and in; Read makes
 * the same comparison to report a shown hint as no input.
 */
#include "screens/PlaceholderField.h"

#include "platform/log/Log.h"
#include "platform/text/UnicodeText.h"
#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/FocusInEvent.h"
#include "platform/uitree/FocusOutEvent.h"
#include "platform/uitree/TextField.h"

namespace app {

using platform::TextField;
using platform::UnicodeText;

void PlaceholderField::Install(TextField* field, const std::string& placeholder, bool logFocus) {
  if (field == nullptr) {
    return;
  }
  if (field->Value().empty()) {
    field->SetValue(placeholder);
    field->AddClass(kClass);
  }
  // The callbacks live on the field itself, so the field outlives every call of them.
  field->RegisterCallback<platform::FocusInEvent>(
      [field, placeholder, logFocus](platform::FocusInEvent&) {
        if (logFocus) {
          platform::Log::Info("输入框获得焦点{0}", *field);
        }
        if (field->Value() == placeholder) {
          field->SetValue("");
          field->RemoveClass(kClass);
        }
      });
  field->RegisterCallback<platform::FocusOutEvent>(
      [field, placeholder, logFocus](platform::FocusOutEvent&) {
        if (logFocus) {
          platform::Log::Info("输入框失去焦点{0}", *field);
        }
        if (UnicodeText::IsNullOrWhiteSpace(field->Value())) {
          field->SetValue(placeholder);
          field->AddClass(kClass);
        }
      });
  field->RegisterCallback<platform::ChangeEvent<std::string>>(
      [field, placeholder](platform::ChangeEvent<std::string>& change) {
        // Covers text that arrives while the hint style is still on: once the value differs from
        // the hint the class must go, or real text would be drawn as a hint.
        if (change.NewValue() != placeholder && field->HasClass(kClass)) {
          field->RemoveClass(kClass);
        }
      });
}

std::string PlaceholderField::Read(const TextField* field, std::string_view placeholder) {
  if (field == nullptr) {
    return {};
  }
  std::string text = UnicodeText::Trim(field->Value());
  // The field's text has been trimmed but the hint has not, so a hint with white space at either
  // end would never match here.
  if (text == placeholder) {
    return {};
  }
  return text;
}

}  // namespace app
