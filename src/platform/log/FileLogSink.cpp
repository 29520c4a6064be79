#include "platform/log/FileLogSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLogSink::FileLogSink(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // The log may hold user data such as phone numbers: owner-only.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    // Also a log left by an older run with looser rights.
    ::fchmod(fd, 0600);
    file = ::fdopen(fd, "a");
    if (file == nullptr) {
      ::close(fd);
    }
  }
}

FileLogSink::~FileLogSink() {
  if (file != nullptr) {
    std::fclose(file);
  }
}

void FileLogSink::Write(const LogRecord& record) {
  if (file == nullptr) {
    return;
  }
  const std::string_view level = LogLevelName(record.level);
  std::fprintf(file, "%llu [%.*s] %s\n", static_cast<unsigned long long>(record.seq),
               static_cast<int>(level.size()), level.data(), record.text.c_str());
  std::fflush(file);
}

}  // namespace platform
