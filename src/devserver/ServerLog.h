#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "devserver/Clock.h"
#include "devserver/DevServerOptions.h"
#include "platform/log/LogFormat.h"
#include "platform/log/LogLevel.h"

namespace devserver {

// The server's own log: the options' callback and file. Every line also goes to the process
// log (the app's, when embedded) except the private ones, which carry SMS codes. Lines are
// escaped whole, so text from a request cannot start a line of its own. Thread-safe.
class ServerLog {
 public:
  // Throws std::runtime_error when the options' log file cannot be opened.
  ServerLog(const DevServerOptions& options, const Clock& clock);
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  template <class... Args>
  void Info(std::string_view pattern, const Args&... args) {
    Write(platform::LogLevel::Info, platform::Format(pattern, args...), true);
  }
  template <class... Args>
  void Error(std::string_view pattern, const Args&... args) {
    Write(platform::LogLevel::Error, platform::Format(pattern, args...), true);
  }
  // The server's own log only.
  template <class... Args>
  void Private(std::string_view pattern, const Args&... args) {
    Write(platform::LogLevel::Info, platform::Format(pattern, args...), false);
  }

 private:
  void Write(platform::LogLevel level, const std::string& text, bool toProcessLog);

  const Clock& clock;
  std::function<void(const std::string&)> callback;
  int file = -1;
  std::mutex mutex;
};

}  // namespace devserver
