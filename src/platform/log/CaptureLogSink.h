#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/log/LogSink.h"

namespace platform {

// Keeps records in memory for tests and the automation driver.
class CaptureLogSink : public LogSink {
 public:
  void Write(const LogRecord& record) override;

  std::vector<LogRecord> Records() const;
  std::vector<LogRecord> RecordsSince(uint64_t seq) const;
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<LogRecord> records;
};

}  // namespace platform
