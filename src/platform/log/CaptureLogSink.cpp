/*
 * Appends records to a vector in arrival order and answers queries by scanning it under one mutex,
 * so a thread can read while others log.
 */
#include "platform/log/CaptureLogSink.h"

#include <algorithm>

namespace platform {

void CaptureLogSink::Write(const LogRecord& record) {
  std::lock_guard lock(mutex);
  records.push_back(record);
}

std::vector<LogRecord> CaptureLogSink::Records() const {
  std::lock_guard lock(mutex);
  return records;
}

// Strictly greater: passing the last seq already seen returns newer records alone.
std::vector<LogRecord> CaptureLogSink::RecordsSince(uint64_t seq) const {
  std::lock_guard lock(mutex);
  std::vector<LogRecord> result;
  for (const LogRecord& record : records) {
    if (record.seq > seq) {
      result.push_back(record);
    }
  }
  return result;
}

// Must not lock here: Count takes the mutex, which is not recursive.
bool CaptureLogSink::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

// Counts records, not occurrences: a text holding the fragment twice adds 1.
size_t CaptureLogSink::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex);
  return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const LogRecord& r) {
    return r.text.find(fragment) != std::string::npos;
  }));
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex);
  records.clear();
}

}  // namespace platform
