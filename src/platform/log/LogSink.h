#pragma once

#include "platform/log/LogRecord.h"

namespace platform {

// Receives every record the logger writes. Called with the logger's lock held, from whichever
// thread logged, so a sink must not log itself.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
};

}  // namespace platform
