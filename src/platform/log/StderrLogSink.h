/*
 * Declares a log sink whose records go to standard error.
 */
#pragma once

#include "platform/log/LogSink.h"

namespace platform {

class StderrLogSink : public LogSink {
 public:
  void Write(const LogRecord& record) override;
};

}  // namespace platform
