#pragma once

#include <string>
#include <string_view>

namespace platform {
class TextField;
}  // namespace platform

namespace app {

// A hint inside an empty text field. The hint is written into the field as its value and
// marked with the "placeholder-text" class, which the style sheets draw as grey hint text; it
// goes away when the field gains focus and comes back when the field is left empty. Readers
// treat a field that shows its hint as empty.
class PlaceholderField {
 public:
  static constexpr const char* kClass = "placeholder-text";

  // `logFocus` writes a line for every focus change of the field (the login screen wants them).
  static void Install(platform::TextField* field, const std::string& placeholder,
                      bool logFocus = false);
  // The field's text trimmed of surrounding white space; empty when the field is missing,
  // blank or shows its hint.
  static std::string Read(const platform::TextField* field, std::string_view placeholder);
};

}  // namespace app
