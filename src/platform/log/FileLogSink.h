#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/log/LogSink.h"

namespace platform {

// Appends records to a file, one line each, flushed per line so a crash loses nothing written.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::filesystem::path& file);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool IsOpen() const { return file != nullptr; }
  void Write(const LogRecord& record) override;

 private:
  std::FILE* file = nullptr;
};

}  // namespace platform
