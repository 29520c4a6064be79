/*
 * Prints each record to standard error as its level in brackets, then its text and a newline.
 */
#include "platform/log/StderrLogSink.h"

#include <cstdio>

namespace platform {

void StderrLogSink::Write(const LogRecord& record) {
  const std::string_view level = LogLevelName(record.level);
  // The level name is a view that need not end in a null, so "%.*s" gets its length.
  std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(level.size()), level.data(),
               record.text.c_str());
}

}  // namespace platform
