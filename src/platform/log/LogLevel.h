/*
 * Defines the three log severities and declares the lookup of their text.
 */
#pragma once

#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

}  // namespace platform
