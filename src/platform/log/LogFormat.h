#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/LogValue.h"

namespace platform {

// Fills numbered placeholders "{0}", "{1}", ... with the given texts. A placeholder may repeat;
// one without a matching argument, and any other brace, is left as it stands.
std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatPlaceholders(pattern, std::vector<std::string>{ToLogText(args)...});
}

}  // namespace platform
