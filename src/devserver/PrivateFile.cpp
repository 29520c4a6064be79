#include "devserver/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace devserver {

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

void NarrowOpen(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Fails harmlessly on a file of another user's: there is nothing more to do about it.
    ::fchmod(fd, status.st_mode & kOwnerOnly);
  }
}

}  // namespace

int PrivateFile::Open(const std::filesystem::path& path, int flags) {
  flags = (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, kOwnerOnly);
  if (fd >= 0) {
    // The umask may have taken bits from the mode asked for.
    ::fchmod(fd, kOwnerOnly);
    return fd;
  }
  if (errno != EEXIST) {
    return -1;
  }
  // A FIFO in the file's place must not hold the open: non-blocking until it is known.
  fd = ::open(path.c_str(), flags | O_NONBLOCK);
  if (fd < 0) {
    return -1;
  }
  if (const int refused = Refusal(fd); refused != 0) {
    ::close(fd);
    errno = refused;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  NarrowOpen(fd);
  return fd;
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

}  // namespace devserver
