#include "devserver/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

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
  flags = (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, kOwnerOnly);
  if (fd >= 0) {
    // The umask may have taken bits from the mode asked for.
    ::fchmod(fd, kOwnerOnly);
    return fd;
  }
  if (errno != EEXIST) {
    return -1;
  }
  fd = ::open(path.c_str(), flags);
  if (fd >= 0) {
    NarrowOpen(fd);
  }
  return fd;
}

void PrivateFile::Narrow(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    NarrowOpen(fd);
    ::close(fd);
  }
}

}  // namespace devserver
