#include "platform/storage/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::optional<std::string> Refusal(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    return std::string(std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return std::string("it is not a regular file");
  }
  if (status.st_nlink > 1) {
    return std::string("it has another name (a hard link)");
  }
  if (status.st_uid != ::geteuid()) {
    return std::string("it belongs to another user");
  }
  return std::nullopt;
}

}  // namespace

std::optional<PrivateFile> PrivateFile::Open(const std::filesystem::path& path, Mode mode,
                                             std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<PrivateFile> {
    if (error != nullptr) {
      *error = path.string() + ": " + why;
    }
    return std::nullopt;
  };
  // Not truncated at open: a file that is refused must be left as it was. Non-blocking, so a
  // FIFO in its place cannot hold the open.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK |
                    (mode == Mode::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags, kOwnerOnly);
  if (fd < 0) {
    return fail(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
  }
  PrivateFile file(fd);
  if (const auto refused = Refusal(fd)) {
    return fail(*refused);
  }
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      ::fchmod(fd, kOwnerOnly) != 0 || (mode == Mode::Replace && ::ftruncate(fd, 0) != 0)) {
    return fail(std::strerror(errno));
  }
  return file;
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      ::close(fd);
    }
    fd = std::exchange(other.fd, -1);
  }
  return *this;
}

PrivateFile::~PrivateFile() {
  if (fd >= 0) {
    ::close(fd);
  }
}

bool PrivateFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
