#pragma once

#include <string>
#include <string_view>

namespace platform {

// Why a value of a style sheet was refused, in the words of its warnings.
class CssMessage {
 public:
  // "'<text>'<rest>", as in "'12em' needs a unit (px or %)".
  static std::string Quoted(std::string_view text, std::string_view rest);
};

}  // namespace platform
