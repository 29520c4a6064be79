#include "platform/log/FileLogSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace platform {

FileLogSink::FileLogSink(const std::filesystem::path& file, uint64_t limit)
    : path(file), maxBytes(limit) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  Open();
}

FileLogSink::~FileLogSink() {
  if (file != nullptr) {
    std::fclose(file);
  }
}

void FileLogSink::Open() {
  // The log may hold user data such as phone numbers: owner-only.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return;
  }
  // Also a log left by an older run with looser rights.
  ::fchmod(fd, 0600);
  written = static_cast<uint64_t>(status.st_size);
  file = ::fdopen(fd, "a");
  if (file == nullptr) {
    ::close(fd);
  }
}

void FileLogSink::Rotate() {
  std::fclose(file);
  file = nullptr;
  std::filesystem::path older = path;
  older += ".1";
  // A rename moves the file itself, never what a link there points to.
  std::error_code ignored;
  std::filesystem::rename(path, older, ignored);
  Open();
}

void FileLogSink::Write(const LogRecord& record) {
  if (file == nullptr) {
    return;
  }
  const std::string_view level = LogLevelName(record.level);
  const std::string line =
      std::to_string(record.seq) + " [" + std::string(level) + "] " + record.text + "\n";
  if (written > 0 && written + line.size() > maxBytes) {
    Rotate();
    if (file == nullptr) {
      return;
    }
  }
  std::fwrite(line.data(), 1, line.size(), file);
  std::fflush(file);
  written += line.size();
}

}  // namespace platform
