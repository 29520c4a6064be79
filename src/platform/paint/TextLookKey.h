#pragma once

#include <string>
#include <string_view>

#include "platform/paint/TextLook.h"

namespace platform {

// A text with every field of its look, as bytes: the key of the caches of measured and laid-out
// text.
std::string TextLookKey(std::string_view text, const TextLook& look);

}  // namespace platform
