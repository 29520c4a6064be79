#include "platform/uitree/CssMessage.h"

namespace platform {

std::string CssMessage::Quoted(std::string_view text, std::string_view rest) {
  // Appended, not added: operator+ on string temporaries trips a false warning in GCC 12.
  std::string out;
  out.reserve(text.size() + rest.size() + 2);
  out.append("'").append(text).append("'").append(rest);
  return out;
}

}  // namespace platform
