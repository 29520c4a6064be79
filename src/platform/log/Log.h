#pragma once

#include <string_view>

#include "platform/log/LogFormat.h"
#include "platform/log/Logger.h"

namespace platform {

// The app's way to log: a fixed text with numbered placeholders, filled in order.
class Log {
 public:
  template <class... Args>
  static void Info(std::string_view pattern, const Args&... args) {
    Logger::Instance().Write(LogLevel::Info, Format(pattern, args...));
  }
  template <class... Args>
  static void Warning(std::string_view pattern, const Args&... args) {
    Logger::Instance().Write(LogLevel::Warning, Format(pattern, args...));
  }
  template <class... Args>
  static void Error(std::string_view pattern, const Args&... args) {
    Logger::Instance().Write(LogLevel::Error, Format(pattern, args...));
  }
};

}  // namespace platform
