#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/log/LogSink.h"

namespace platform {

// Appends records to a file, one line each, flushed per line so a crash loses nothing written.
// The file is its owner's alone (0600), and never opened through a symbolic link. A file that
// reaches `maxBytes` becomes `<name>.1` (the one before it is dropped) and a new one begins, so
// the log takes at most twice that on disk.
class FileLogSink : public LogSink {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 8u << 20;

  explicit FileLogSink(const std::filesystem::path& file, uint64_t maxBytes = kDefaultMaxBytes);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool IsOpen() const { return file != nullptr; }
  void Write(const LogRecord& record) override;

 private:
  void Open();
  void Rotate();

  std::filesystem::path path;
  uint64_t maxBytes;
  uint64_t written = 0;
  std::FILE* file = nullptr;
};

}  // namespace platform
