/*
 * Writes the look field by field, which leaves out struct padding, ahead of the text; the
 * fixed-size prefix needs no separator and keeps different looks apart.
 */
#include "platform/paint/TextLookKey.h"

#include <cstring>

namespace platform {

std::string TextLookKey(std::string_view text, const TextLook& look) {
  std::string key;
  key.reserve(text.size() + 24);
  const auto add = [&](const auto& value) {
    char bytes[sizeof(value)];
    std::memcpy(bytes, &value, sizeof(value));
    key.append(bytes, sizeof(value));
  };
  add(look.fontSize);
  add(look.fontStyle);
  add(look.letterSpacing);
  add(look.wrap);
  add(look.ellipsis);
  add(look.width);
  add(look.align);
  key.append(text);
  return key;
}

}  // namespace platform
