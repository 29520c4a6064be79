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

// 0 when `fd` is a regular file of this user's with no other name, or the errno that says not.
int Refusal(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    return errno;
  }
  if (!S_ISREG(status.st_mode)) {
    return EINVAL;
  }
  if (status.st_nlink > 1) {
    return EMLINK;
  }
  if (status.st_uid != ::geteuid()) {
    return EPERM;
  }
  return 0;
}

std::string RefusalText(int refusal) {
  switch (refusal) {
    case EINVAL:
      return "it is not a regular file";
    case EMLINK:
      return "it has another name (a hard link)";
    case EPERM:
      return "it belongs to another user";
    default:
      return std::strerror(refusal);
  }
}

void NarrowOpen(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Fails harmlessly on a file of another user's: there is nothing more to do about it.
    ::fchmod(fd, status.st_mode & kOwnerOnly);
  }
}

struct Opening {
  int fd = -1;
  int error = 0;         // errno of the failure
  bool refused = false;  // the file is there, and not one to open
};

Opening OpenOwnersFile(const std::filesystem::path& path, int flags) {
  flags = (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, kOwnerOnly);
  if (fd >= 0) {
    // The umask may have taken bits from the mode asked for.
    ::fchmod(fd, kOwnerOnly);
    return {fd};
  }
  if (errno != EEXIST) {
    return {-1, errno};
  }
  // Not truncated at open: a file that is refused must be left as it was. Non-blocking until it
  // is known, so a FIFO in its place cannot hold the open.
  fd = ::open(path.c_str(), flags | O_NONBLOCK);
  if (fd < 0) {
    return {-1, errno};
  }
  if (const int refused = Refusal(fd); refused != 0) {
    ::close(fd);
    return {-1, refused, true};
  }
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return {-1, error};
  }
  NarrowOpen(fd);
  return {fd};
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
  const Opening opened = OpenOwnersFile(path, O_WRONLY | (mode == Mode::Append ? O_APPEND : 0));
  if (opened.fd < 0) {
    if (opened.refused) {
      return fail(RefusalText(opened.error));
    }
    return fail(opened.error == ELOOP ? "it is a symbolic link" : std::strerror(opened.error));
  }
  PrivateFile file(opened.fd);
  if (::fchmod(opened.fd, kOwnerOnly) != 0 ||
      (mode == Mode::Replace && ::ftruncate(opened.fd, 0) != 0)) {
    return fail(std::strerror(errno));
  }
  return file;
}

int PrivateFile::OpenDescriptor(const std::filesystem::path& path, int flags) {
  const Opening opened = OpenOwnersFile(path, flags);
  if (opened.fd < 0) {
    errno = opened.error;
  }
  return opened.fd;
}

bool PrivateFile::IsLinked(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 &&
         (S_ISLNK(status.st_mode) || (S_ISREG(status.st_mode) && status.st_nlink > 1));
}

void PrivateFile::Narrow(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    if (Refusal(fd) == 0) {
      NarrowOpen(fd);
    }
    ::close(fd);
  }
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
