#include "platform/uitree/CssSpace.h"

namespace platform {

std::string_view CssSpace::Trim(std::string_view text) {
  while (!text.empty() && Is(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && Is(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace platform
