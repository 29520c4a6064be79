/*
 * Carries one numbered log entry from the logger to its sinks.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/log/LogLevel.h"

namespace platform {

struct LogRecord {
  uint64_t seq = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

}  // namespace platform
